#pragma once
// Object templates by resource path ("Towers/Lvl_001", "Enemies/Boss", "Maps/world1"). A template is a factory
// that fills a fresh root node (named after the last part of the path); Instantiate runs it inside a
// BuildScope, so Awake sees the fields the factory set. Registrations outlive engines.
#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"

namespace quorrel {

class Template {
public:
    using Factory = std::function<void(Node& root)>;

    const std::string& Path() const { return path; }
    // A new copy under `parent` (a root of the active scene without one). Null, with the error logged, when
    // the factory throws.
    Node* Instantiate(Node* parent = nullptr) const;

private:
    friend class Templates;
    Template(std::string p, Factory f) : path(std::move(p)), factory(std::move(f)) {}
    std::string path;
    Factory factory;
};

class Templates {
public:
    // A second registration of a path replaces its factory; the returned pointer stays valid.
    static const Template* Register(const std::string& path, Template::Factory factory);
    static const Template* Find(const std::string& path);
    static bool Has(const std::string& path) { return Find(path) != nullptr; }
    // A missing path logs the error "Missing template <path>" and returns null.
    static Node* Instantiate(const std::string& path, Node* parent = nullptr);
    // Paths starting with `prefix` ("Towers/"), sorted.
    static std::vector<std::string> List(const std::string& prefix = "");
    // For tests: forgets every template; pointers from Register/Find become invalid.
    static void Clear();
};

} // namespace quorrel
