/*
 * Checks the building blocks of the saved device copy against published test vectors, then the
 * whole copy. Base64, SHA-1 and AES-CBC come first, each with the input it must refuse. The last
 * test puts them together: a SaveCipher is made from a Base64 key and vector, a state map is
 * encoded with its encryptor and decoded with its decryptor. For broken input it expects an error
 * text that names the step that failed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persistence/crypto.h"
#include "persistence/device_copy.h"

namespace quorrel {
namespace {

// Turns two digits at a time into one byte. An odd last digit is ignored, and std::stoi throws
// when a pair does not start with a hex digit.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(Crypto, Base64FollowsTheStandardAlphabetWithPadding) {
    // The lengths cover both paddings and none. The last pair is there for the two symbols outside
    // letters and digits: its first two groups of six bits are 62 and 63, giving "+" and "/".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(crypto::Base64Encode(bytes), text);
        EXPECT_EQ(crypto::Base64Decode(text), std::optional<std::string>(bytes)) << text;
    }
}

TEST(Crypto, Base64RefusesWhatIsNotCanonical) {
    // Covers missing and surplus padding, padding in the wrong place or followed by more text, a
    // foreign character, and white space, even a single line end.
    for (const char* text : {"Zg=", "Zm9", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg==", "Zm 9v", "Zm9v\n"})
        EXPECT_EQ(crypto::Base64Decode(text), std::nullopt) << text;
}

TEST(Crypto, Sha1MatchesTheStandardVectors) {
    EXPECT_EQ(crypto::Sha1("abc"), FromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(crypto::Sha1(""), FromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
}

TEST(Crypto, AesCbcMatchesTheStandardVectorAndPadsWithPkcs7) {
    const std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    // Two whole blocks of 16 bytes. PKCS#7 still adds a full block of padding then, so the
    // expected result has 48 bytes.
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    std::string error;
    auto encryptor = crypto::CbcTransform::Create(crypto::CipherDirection::Encrypt, key, iv, error);
    auto decryptor = crypto::CbcTransform::Create(crypto::CipherDirection::Decrypt, key, iv, error);
    ASSERT_TRUE(encryptor && decryptor) << error;
    const std::string expected = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                         "3a3aa5e0213db1a9901f9036cf5102d2");
    // Twice: each use starts again from the initialisation vector.
    EXPECT_EQ(encryptor->Apply(plain), expected);
    EXPECT_EQ(encryptor->Apply(plain), expected);
    EXPECT_EQ(decryptor->Apply(expected), plain);
    EXPECT_EQ(decryptor->Apply(expected.substr(0, 40)), std::nullopt) << "not whole blocks";
    // Without the last block the data still decrypts to the plain text, but that ends in 0x51,
    // which is 81 and no valid padding length for blocks of 16.
    EXPECT_EQ(decryptor->Apply(expected.substr(0, 32)), std::nullopt) << "no padding";
}

TEST(Crypto, KeysAndVectorsOfTheWrongSizeAreRefused) {
    std::string error;
    // AES itself knows 16-byte keys; CbcTransform takes 32 bytes only.
    EXPECT_EQ(crypto::CbcTransform::Create(crypto::CipherDirection::Encrypt, std::string(16, 'k'), std::string(16, 'v'),
                                           error),
              nullptr);
    EXPECT_EQ(error, "the key has 16 bytes, not 32");
    EXPECT_EQ(crypto::CbcTransform::Create(crypto::CipherDirection::Decrypt, std::string(32, 'k'), std::string(8, 'v'),
                                           error),
              nullptr);
    EXPECT_EQ(error, "the initialisation vector has 8 bytes, not 16");
}

TEST(DeviceCopy, RoundTripsEveryTextAndNamesTheStepThatFails) {
    SaveCipher cipher;
    std::string error;
    ASSERT_TRUE(SaveCipher::Create(crypto::Base64Encode(std::string(32, '\x11')),
                                   crypto::Base64Encode(std::string(16, '\x22')), cipher, error))
        << error;
    // The line break, the quotes and the two-byte UTF-8 letter have to survive both the JSON
    // escaping and the encryption.
    const SaveStateMap state{{"player_global_data", "{\n  \"Version\": 7\n}"}, {"GroundTile:0", "Gatling2 \xc3\xa9"}};
    const std::string copy = EncodeDeviceCopy(state, *cipher.Encryptor);
    EXPECT_EQ(DecodeDeviceCopy(copy, *cipher.Decryptor, error), state);

    // The cases follow the order of the decoding steps, each passing the steps before it. The
    // second text is exactly 16 bytes, so it is a whole block and fails in the decryption, not on
    // its length.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"not Base64 at all", "not Base64"},
        {crypto::Base64Encode("sixteen bytes!!!"), "does not decrypt with this build's key"},
        {EncryptText("\xff\xfe", *cipher.Encryptor), "decrypts to bytes that are not UTF-8"},
        {EncryptText("[1, 2]", *cipher.Encryptor), "decrypts to text that is not a JSON object"},
        {EncryptText("{\"a\": 1}", *cipher.Encryptor), "member \"a\" is not a text"},
    };
    for (const auto& [stored, reason] : bad) {
        error.clear();
        EXPECT_EQ(DecodeDeviceCopy(stored, *cipher.Decryptor, error), std::nullopt) << reason;
        // Compares the start of the message only, since more detail may follow the reason.
        EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
    }
    // The vector is valid here, so the key alone causes the refusal: it is either not Base64 or
    // far too short, as four characters hold at most three bytes.
    for (const char* key : {"", "QUJD", "%%%%"})
        EXPECT_FALSE(SaveCipher::Create(key, crypto::Base64Encode(std::string(16, 'v')), cipher, error)) << key;
}

} // namespace
} // namespace quorrel
