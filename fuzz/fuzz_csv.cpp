// Feeds arbitrary text to the sheet reader and the settings sheet reader: they may refuse it, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/csv.h"
#include "config/definitions.h"
#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"

namespace {

// Reads the text through both ways of reporting. A SheetError from LoadSheet is an accepted
// refusal; LoadSheetRows is given a list for its errors and stands outside the try, so a
// SheetError thrown from it would end the run as a failure.
template <class T> void Load(std::string_view text) {
    try {
        quorrel::CSV::LoadSheet<T>(text, "fuzz");
    } catch (const quorrel::SheetError&) {
    }
    std::vector<quorrel::SheetError> errors;
    quorrel::CSV::LoadSheetRows<T>(text, "fuzz", &errors);
}

} // namespace

// libFuzzer calls this once before the first input, so the echo setting is made only once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorrel::LogStream::Get().SetEcho(false, true);
    return 0;
}

// The view points into libFuzzer's own buffer: it is valid only during this call, may contain zero
// bytes and has no terminator after its last byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : quorrel::CSV::GetCsvLines(text))
        quorrel::CSV::GetRowValues(line);
    Load<quorrel::MergerDefinition>(text);
    Load<quorrel::ItemDefinition>(text);
    Load<quorrel::PrestigeBonus>(text);
    Load<quorrel::WorldDefinition>(text);
    Load<quorrel::EventData>(text);
    try {
        quorrel::LoadGameSettingsSheet(text);
    } catch (const quorrel::SheetError&) {
    }
    std::vector<quorrel::SheetError> errors;
    quorrel::LoadGameSettingsSheet(text, &errors);
    return 0;
}
