/*
 * Turns save texts into their encrypted device form and back. EncodeDeviceCopy writes the whole
 * state as one JSON object and passes it to EncryptText; DecodeDeviceCopy runs DecryptText first
 * and then checks the JSON. Each decoding step refuses bad input with a reason in `error`, so a
 * caller gets a complete state or none. Both directions need transforms made from the same key and
 * vector, which SaveCipher::Create provides as a pair.
 */
#include "persistence/device_copy.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/bounded_json.h"

namespace quorrel {

namespace {

// Well-formed UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        // The range allowed for the second byte; only some lead bytes narrow it.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
            // would be a surrogate. E0 80 80 is therefore refused.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A continuation byte without a lead, C0 or C1 (overlong), or F5 and above.
            return false;
        }
        // The sequence is cut off: with only E2 82 left, `extra` is 2 and the third byte is
        // absent.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

// `out` is assigned only when both directions exist, so a failure leaves the caller's cipher as it
// was.
bool SaveCipher::Create(std::string_view keyBase64, std::string_view ivBase64, SaveCipher& out, std::string& error) {
    std::optional<std::string> key = crypto::Base64Decode(keyBase64);
    std::optional<std::string> iv = crypto::Base64Decode(ivBase64);
    if (!key || !iv) {
        error = !key ? "the save key is not Base64" : "the save initialisation vector is not Base64";
        return false;
    }
    SaveCipher cipher;
    cipher.Encryptor = crypto::CbcTransform::Create(crypto::CipherDirection::Encrypt, *key, *iv, error);
    if (cipher.Encryptor)
        cipher.Decryptor = crypto::CbcTransform::Create(crypto::CipherDirection::Decrypt, *key, *iv, error);
    std::fill(key->begin(), key->end(), '\0');
    // Also catches a refused encryptor, since the decryptor is then not attempted; `error` holds
    // the reason from whichever step failed.
    if (!cipher.Decryptor)
        return false;
    out = std::move(cipher);
    return true;
}

// An empty result means that encryption failed: even an empty text is padded to one 16-byte block,
// which is 24 Base64 characters.
std::string EncryptText(std::string_view text, crypto::CbcTransform& encryptor) {
    return crypto::Base64Encode(encryptor.Apply(text).value_or(""));
}

std::optional<std::string> DecryptText(std::string_view stored, crypto::CbcTransform& decryptor, std::string& error) {
    std::optional<std::string> bytes = crypto::Base64Decode(stored);
    if (!bytes) {
        error = "not Base64";
        return std::nullopt;
    }
    // An empty `stored` passes the Base64 step but fails here, because a valid message has at
    // least one block.
    std::optional<std::string> text = decryptor.Apply(*bytes);
    if (!text) {
        error = "does not decrypt with this build's key (damaged or written with another key)";
        return std::nullopt;
    }
    // A wrong key passes the padding check by chance about once in 256 tries; this test catches
    // most such garbage.
    if (!IsUtf8(*text)) {
        error = "decrypts to bytes that are not UTF-8";
        return std::nullopt;
    }
    return text;
}

std::string EncodeDeviceCopy(const SaveStateMap& state, crypto::CbcTransform& encryptor) {
    // Starts as an object so that an empty state is written as {} and not as null, which
    // DecodeDeviceCopy would refuse.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, text] : state)
        doc[key] = text;
    // A text that is not UTF-8 (a damaged legacy entry) must not stop the save; its bad bytes become U+FFFD.
    return EncryptText(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), encryptor);
}

std::optional<SaveStateMap> DecodeDeviceCopy(std::string_view stored, crypto::CbcTransform& decryptor,
                                             std::string& error) {
    std::optional<std::string> text = DecryptText(stored, decryptor, error);
    if (!text)
        return std::nullopt;
    std::string parseError;
    nlohmann::json doc = TryParseBoundedJson(*text, "the decrypted save", parseError);
    if (!parseError.empty()) {
        error = parseError;
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "decrypts to text that is not a JSON object";
        return std::nullopt;
    }
    SaveStateMap state;
    for (const auto& [key, value] : doc.items()) {
        // One member of another type refuses the whole copy, so no partly filled state gets out.
        if (!value.is_string()) {
            error = "member \"" + key + "\" is not a text";
            return std::nullopt;
        }
        state[key] = value.get<std::string>();
    }
    return state;
}

} // namespace quorrel
