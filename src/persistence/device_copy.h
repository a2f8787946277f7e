#pragma once
// The encrypted form of save texts on the device: text -> UTF-8 -> AES-256-CBC with PKCS#7 -> Base64. The device
// copy is the whole save state written this way as one JSON object of texts; legacy entries are single texts.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/crypto.h"

namespace quorrel {

using SaveStateMap = std::map<std::string, std::string>;

// The encryptor and decryptor of the save cipher, built once from the build's Base64 key and vector.
struct SaveCipher {
    std::unique_ptr<crypto::CbcTransform> Encryptor;
    std::unique_ptr<crypto::CbcTransform> Decryptor;

    // False with the reason when the key or vector is not Base64 or has the wrong length; never names either.
    static bool Create(std::string_view keyBase64, std::string_view ivBase64, SaveCipher& out, std::string& error);
};

std::string EncryptText(std::string_view text, crypto::CbcTransform& encryptor);
// None with the failing step in `error`: not Base64, does not decrypt (wrong key or damaged), or not UTF-8.
std::optional<std::string> DecryptText(std::string_view stored, crypto::CbcTransform& decryptor, std::string& error);

std::string EncodeDeviceCopy(const SaveStateMap& state, crypto::CbcTransform& encryptor);
// None with the failing step in `error`, also when the text is no JSON object of texts.
std::optional<SaveStateMap> DecodeDeviceCopy(std::string_view stored, crypto::CbcTransform& decryptor,
                                             std::string& error);

} // namespace quorrel
