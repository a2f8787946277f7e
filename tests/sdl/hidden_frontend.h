#pragma once
// The window the picture tests draw into: hidden, silent, with the packaged art, as the game looks.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_frontend.h"

namespace quorrel::testing {

inline const std::string& PackagedArtDir() {
    static const std::string dir = std::string(QUORREL_TEST_DATA_DIR) + "/art";
    return dir;
}

inline ::testing::AssertionResult OpenHidden(SdlFrontend& frontend) {
    FrontendOptions options;
    options.Hidden = true;
    options.Sound = false;
    options.ArtDir = PackagedArtDir();
    std::string error;
    if (frontend.Open(options, error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

} // namespace quorrel::testing
