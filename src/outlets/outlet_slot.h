#pragma once
// Holds the installed implementation of one outlet interface, or its null object until the booted game installs
// the real one. `Installed()` tells the two apart for `quorrel-cli doctor` and the wiring test.
#include <memory>

namespace quorrel {

template <class Interface> class OutletSlot {
public:
    static Interface& Current() { return installed ? *installed : NullObject(); }
    // nullptr goes back to the null object.
    static void SetCurrent(std::shared_ptr<Interface> outlet) { installed = std::move(outlet); }
    static bool Installed() { return installed != nullptr; }

private:
    static Interface& NullObject() {
        static Interface null;
        return null;
    }
    static inline std::shared_ptr<Interface> installed;
};

} // namespace quorrel
