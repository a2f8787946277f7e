/*
 * Wraps OpenSSL's EVP calls for the saves and hands library failures back as empty strings, none
 * or null. The hashes, random bytes and text encodings are plain functions without shared state.
 * CbcTransform holds a cipher context: Create sets its key and direction once, and each Apply
 * rewinds it and runs one whole message through. Because Apply changes that context, one transform
 * cannot serve two threads at the same time.
 */
#include "persistence/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace quorrel::crypto {

namespace {

// Leaves out '=', so padding anywhere but at the end fails the check in Base64Decode.
bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    if (bytes.empty())
        return "";
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends: 16 bytes need 4 * 6 + 1 = 25, and the resize cuts that to 24.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), int(bytes.size()));
    out.resize(size_t(written));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > size_t(INT_MAX))
        return std::nullopt;
    if (text.empty())
        return std::string();
    size_t padding = 0;
    // Reading from the end is in range because the text has at least four characters here. A third
    // '=' is not counted and fails the alphabet check below.
    while (padding < 2 && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Character(text[i]))
            return std::nullopt;
    // Sized for full groups, as the decoder writes three bytes for every four characters. "TQ=="
    // yields 3 bytes, and taking off its padding of 2 leaves 1.
    std::string out(text.size() / 4 * 3, '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text), int(text.size()));
    if (written < 0 || size_t(written) < padding)
        return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    out.resize(size_t(written) - padding);
    return out;
}

std::string Sha1(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return "";
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return "";
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// All or nothing: a partly filled buffer is not returned. A `count` of 0 also gives an empty
// string, so a caller can read empty as failure only when it asked for at least one byte.
std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    if (count > size_t(INT_MAX) || RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(count)) != 1)
        return "";
    return bytes;
}

std::string HexText(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The bytes must be unsigned here: a negative char would index outside `digits`. 0xAF gives 10
    // and 15, so "af".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Owns the OpenSSL context, so each early return in Create frees it too. The vector is kept
// because every Apply needs it again.
struct CbcTransform::Context {
    EVP_CIPHER_CTX* Cipher = nullptr;
    int Encrypting = 1;
    unsigned char Iv[IvBytes] = {};

    ~Context() {
        EVP_CIPHER_CTX_free(Cipher);
        OPENSSL_cleanse(Iv, sizeof Iv);
    }
};

CbcTransform::CbcTransform(std::unique_ptr<Context> c) : context(std::move(c)) {}

CbcTransform::~CbcTransform() = default;

std::unique_ptr<CbcTransform> CbcTransform::Create(CipherDirection direction, std::string_view key, std::string_view iv,
                                                   std::string& error) {
    if (key.size() != KeyBytes) {
        error = "the key has " + std::to_string(key.size()) + " bytes, not " + std::to_string(KeyBytes);
        return nullptr;
    }
    if (iv.size() != IvBytes) {
        error = "the initialisation vector has " + std::to_string(iv.size()) + " bytes, not " + std::to_string(IvBytes);
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->Cipher = EVP_CIPHER_CTX_new();
    context->Encrypting = direction == CipherDirection::Encrypt ? 1 : 0;
    std::copy(iv.begin(), iv.end(), context->Iv);
    if (!context->Cipher || EVP_CipherInit_ex(context->Cipher, EVP_aes_256_cbc(), nullptr, Bytes(key), context->Iv,
                                              context->Encrypting) != 1) {
        error = "the cipher library refused AES-256-CBC";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<CbcTransform>(new CbcTransform(std::move(context)));
}

std::optional<std::string> CbcTransform::Apply(std::string_view input) {
    // Leaves headroom so that the length fits OpenSSL's int and the output size below cannot
    // overflow.
    if (input.size() > size_t(INT_MAX) - 2 * EVP_MAX_BLOCK_LENGTH)
        return std::nullopt;
    EVP_CIPHER_CTX* cipher = context->Cipher;
    // Keeps the key schedule; only the chaining starts again from the vector.
    if (EVP_CipherInit_ex(cipher, nullptr, nullptr, nullptr, context->Iv, context->Encrypting) != 1)
        return std::nullopt;
    // Padding can add up to one block: 16 bytes encrypt to 32, and 20 bytes also to 32.
    std::string out(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    // The final call writes behind what the update produced. When decrypting, it is also the step
    // that checks the padding, so the text counts only once both calls succeed.
    if (EVP_CipherUpdate(cipher, buffer, &written, Bytes(input), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(cipher, buffer + written, &last) != 1) {
        // A failed decryption may already have written plain text into the buffer.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(size_t(written + last));
    return out;
}

} // namespace quorrel::crypto
