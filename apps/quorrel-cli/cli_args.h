/*
 * Holds a private copy of the arguments and takes each option out as it is asked for, so what
 * remains at the end is either positional or unknown. Callers therefore ask for their options
 * first and call Rest last. Numbers go through the text lookup, where empty text means the
 * fallback.
 */
#pragma once
// Small flag reader shared by the sub-commands: "--name value" and "--flag".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorrel::cli {

class Args {
public:
    explicit Args(std::vector<std::string> a) : args(std::move(a)) {}

    bool Flag(const std::string& name) {
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i] == name) {
                // Only the first match goes; a repeated flag stays behind and Rest rejects it.
                args.erase(args.begin() + long(i));
                return true;
            }
        return false;
    }

    std::string Value(const std::string& name, const std::string& fallback = "") {
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i] == name) {
                if (i + 1 >= args.size())
                    throw std::invalid_argument(name + " needs a value");
                // Copied before the erase, which destroys the element it comes from.
                std::string value = args[i + 1];
                args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
                return value;
            }
        return fallback;
    }

    std::vector<std::string> Values(const std::string& name) {
        std::vector<std::string> out;
        // Value removes one pair per call, so the loop moves on to the next occurrence and keeps
        // their order.
        for (std::string v = Value(name); !v.empty(); v = Value(name))
            out.push_back(v);
        return out;
    }

    int64_t Integer(const std::string& name, int64_t fallback) {
        std::string text = Value(name);
        if (text.empty())
            return fallback;
        try {
            size_t used = 0;
            long long value = std::stoll(text, &used);
            // stoll stops at the first character it cannot use: "12x" gives used 2 against size 3.
            // This throw, like stoll's own for overflow, lands in the catch below, which adds the
            // option's name.
            if (used != text.size())
                throw std::invalid_argument(text);
            return value;
        } catch (const std::exception&) {
            throw std::invalid_argument(name + " needs a whole number, got '" + text + "'");
        }
    }

    double Real(const std::string& name, double fallback) {
        std::string text = Value(name);
        if (text.empty())
            return fallback;
        try {
            size_t used = 0;
            double value = std::stod(text, &used);
            // stod accepts "nan", so callers test ranges as !(x > 0).
            if (used != text.size())
                throw std::invalid_argument(text);
            return value;
        } catch (const std::exception&) {
            throw std::invalid_argument(name + " needs a number, got '" + text + "'");
        }
    }

    // Positional arguments left once every flag was taken; an unknown flag is an error.
    std::vector<std::string> Rest() const {
        for (auto& a : args)
            if (a.rfind("--", 0) == 0)
                throw std::invalid_argument("unknown option " + a);
        return args;
    }

private:
    std::vector<std::string> args;
};

} // namespace quorrel::cli
