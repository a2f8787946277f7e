#pragma once
// The few cryptographic pieces the saves need: AES-256-CBC with PKCS#7 padding, SHA-1 and
// SHA-256, random bytes and standard Base64.
// Byte strings travel as std::string. Nothing here logs: keys and plain texts stay out of the log stream.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorrel::crypto {

// Standard alphabet with "=" padding.
std::string Base64Encode(std::string_view bytes);
// None when `text` is not canonical Base64 (wrong length, foreign characters, misplaced padding).
std::optional<std::string> Base64Decode(std::string_view text);

// The 20 digest bytes.
std::string Sha1(std::string_view bytes);
// The 32 digest bytes.
std::string Sha256(std::string_view bytes);
// `count` bytes from the system's cryptographic random source; empty when it fails.
std::string RandomBytes(size_t count);
// Lower-case hexadecimal digits of `bytes`.
std::string HexText(std::string_view bytes);

enum class CipherDirection { Encrypt, Decrypt };

// One direction of AES-256-CBC with PKCS#7 padding under a fixed key and initialisation vector. Built once and
// reused; every Apply starts afresh from the initialisation vector.
class CbcTransform {
public:
    static constexpr size_t KeyBytes = 32;
    static constexpr size_t IvBytes = 16;

    // None with the reason in `error` when the key is not 32 bytes, the vector not 16, or the library refuses.
    static std::unique_ptr<CbcTransform> Create(CipherDirection direction, std::string_view key, std::string_view iv,
                                                std::string& error);
    ~CbcTransform();
    CbcTransform(const CbcTransform&) = delete;
    CbcTransform& operator=(const CbcTransform&) = delete;

    // Decrypting gives none when the input is not whole blocks or its padding is wrong (a wrong key, mostly).
    std::optional<std::string> Apply(std::string_view input);

private:
    struct Context;
    explicit CbcTransform(std::unique_ptr<Context> context);
    std::unique_ptr<Context> context;
};

} // namespace quorrel::crypto
