/*
 * Turns items into granted rewards by sending each item's kind and data to the handler registered
 * for that kind, and announces what succeeded. Factories and extra steps live in program-wide
 * lists, while each RewardHandlers object owns the handlers made from them. Provide calls
 * therefore have to come before RegisterDefaultHandlers, which reads the lists once per object.
 * GiveItem and Grant both run through GiveItemInto, which walks bundles recursively and collects
 * announcements and failed ids as it goes.
 */
#include "progression/reward_handlers.h"

#include <algorithm>
#include <exception>

#include "config/config.h"
#include "foundation/collections.h"
#include "foundation/vx.h"

namespace quorrel {

namespace {

struct Provided {
    HandlerType Type;
    std::string Provider;
    RewardHandlers::Factory Make;
};

struct NamedStep {
    std::string Name;
    RewardHandlers::Step Run;
};

// The list is built on the first call, so a Provide made during static initialization in another
// source file finds it ready whatever order the files are initialized in.
std::vector<Provided>& Providers() {
    static std::vector<Provided> providers;
    return providers;
}

std::vector<NamedStep>& AfterDefaultSteps() {
    static std::vector<NamedStep> steps;
    return steps;
}

// The pointer leads into the vector and is good only until the next Provide of a new kind or
// ResetProviders.
Provided* FindProvided(HandlerType type) {
    for (Provided& provided : Providers())
        if (provided.Type == type)
            return &provided;
    return nullptr;
}

class LoggingAnnouncer final : public IRewardAnnouncer {
public:
    void DisplayReward(const RewardAnnouncement& reward) override {
        Vx::Log("Reward announced: % - % (%)", reward.Source, reward.Name, HandlerTypeName(reward.Type));
    }
};

LoggingAnnouncer loggingAnnouncer;
// Not owned. An installed announcer has to outlive its use here, or be taken out with
// Install(nullptr) before it is destroyed. The pointer itself is never null, which lets Current()
// dereference it unchecked.
IRewardAnnouncer* currentAnnouncer = &loggingAnnouncer;

} // namespace

std::optional<std::string> IRewardHandler::DynamicLabel(const std::string&, const std::string&) {
    return std::nullopt;
}

IRewardAnnouncer& IRewardAnnouncer::Current() {
    return *currentAnnouncer;
}

void IRewardAnnouncer::Install(IRewardAnnouncer* announcer) {
    currentAnnouncer = announcer ? announcer : &loggingAnnouncer;
}

void DisplayReward(const std::string& source, const std::string& name, const SpriteName& icon, HandlerType type) {
    IRewardAnnouncer::Current().DisplayReward({source, name, icon, type});
}

const std::vector<HandlerType>& RewardHandlers::DefaultOrder() {
    static const std::vector<HandlerType> order = {HandlerType::MINES,
                                                   HandlerType::SLOW_ZONE,
                                                   HandlerType::DOUBLE_CHESTS,
                                                   HandlerType::BURNING_FLAG,
                                                   HandlerType::BONUS_TOWER_PLOT,
                                                   HandlerType::HIGH_LEVEL_TOWER,
                                                   HandlerType::BASE_TURRET_BOOST,
                                                   HandlerType::STAT_MODIFIER,
                                                   HandlerType::RELATIVE_TOWER,
                                                   HandlerType::PRESTIGE_TOKENS,
                                                   HandlerType::TIMESKIP,
                                                   HandlerType::REMOVE_ADS,
                                                   HandlerType::GEMS,
                                                   HandlerType::BADGE,
                                                   HandlerType::BOOST};
    return order;
}

void RewardHandlers::Provide(HandlerType type, const std::string& provider, Factory factory) {
    if (Provided* existing = FindProvided(type)) {
        Vx::Assert(existing->Provider == provider, "Duplicate purchase handler callback registered");
        // Replaced in place, so the kind keeps its position among the provided ones; that position
        // decides creation order for kinds outside DefaultOrder(). Handlers already created from
        // the old factory are not touched.
        existing->Make = std::move(factory);
        return;
    }
    Providers().push_back({type, provider, std::move(factory)});
}

void RewardHandlers::ProvideAfterDefaults(const std::string& name, Step step) {
    for (NamedStep& existing : AfterDefaultSteps()) {
        if (existing.Name == name) {
            existing.Run = std::move(step);
            return;
        }
    }
    AfterDefaultSteps().push_back({name, std::move(step)});
}

std::vector<HandlerType> RewardHandlers::MissingProviders() {
    std::vector<HandlerType> missing;
    // Looks only at the default kinds; a kind outside that list is never reported here.
    for (HandlerType type : DefaultOrder())
        if (!FindProvided(type))
            missing.push_back(type);
    return missing;
}

std::string RewardHandlers::ProviderOf(HandlerType type) {
    const Provided* provided = FindProvided(type);
    return provided ? provided->Provider : std::string();
}

void RewardHandlers::ResetProviders() {
    Providers().clear();
    AfterDefaultSteps().clear();
}

void RewardHandlers::RegisterHandler(HandlerType type, std::unique_ptr<IRewardHandler> handler) {
    Vx::Assert(!Handlers.contains(type), "Duplicate purchase handler callback registered");
    Handlers[type] = std::move(handler);
}

// Handlers are made in three passes: default kinds, named steps, then the kinds DefaultOrder()
// leaves out. A default kind without a provider is skipped silently and shows up only when it is
// looked up or granted.
void RewardHandlers::RegisterDefaultHandlers() {
    if (defaultsRegistered)
        return;
    // Set before any factory or step runs, so a call back into this method from one of them
    // returns at once instead of registering kinds twice.
    defaultsRegistered = true;
    const auto& order = DefaultOrder();
    for (HandlerType type : order)
        if (Provided* provided = FindProvided(type))
            RegisterHandler(type, provided->Make());
    for (const NamedStep& step : AfterDefaultSteps())
        step.Run(*this);
    // Default kinds were handled in the first pass; without the filter they would reach
    // RegisterHandler again and raise its duplicate assertion.
    for (const Provided& provided : Providers())
        if (std::find(order.begin(), order.end(), provided.Type) == order.end())
            RegisterHandler(provided.Type, provided.Make());
}

IRewardHandler* RewardHandlers::Find(HandlerType type) const {
    auto found = Handlers.find(type);
    return found == Handlers.end() ? nullptr : found->second.get();
}

// A missing handler and a refusing one both log and return false. An exception from the handler is
// not caught here, so direct callers must expect it; GiveItemInto catches it for items.
bool RewardHandlers::HandleReward(HandlerType type, const std::string& productId, const std::string& data) {
    IRewardHandler* handler = Find(type);
    if (!handler) {
        Vx::LogError("Failed to award to player, unhandled product handler type: [Product: %] [Part: %-%]", productId,
                     HandlerTypeName(type), data);
        return false;
    }
    if (handler->HandlePurchase(data, productId)) {
        Vx::Log("Rewarded with handler %, %", HandlerTypeName(type), data);
        return true;
    }
    Vx::LogError("Failed to award to player: [Product: %] [Part: %-%]", productId, HandlerTypeName(type), data);
    return false;
}

bool RewardHandlers::GiveItem(const ItemDefinition& item, std::vector<std::string>& outFailedItems,
                              const std::string& itemSource) {
    // Collected because GiveItemInto needs somewhere to write, then dropped; callers who want the
    // list use Grant.
    std::vector<RewardAnnouncement> granted;
    return GiveItemInto(item, outFailedItems, itemSource, granted);
}

GrantResult RewardHandlers::Grant(const std::string& itemId, const std::string& itemSource) {
    GrantResult result;
    auto found = Config::Items.find(itemId);
    if (found == Config::Items.end()) {
        Vx::LogError("Couldn't find item to grant: %", itemId);
        result.Failed.push_back(itemId);
        return result;
    }
    // The returned bool is not needed, because GrantResult::Ok() answers from the two lists. It is
    // stricter: a bundle with one granted and one failed item returns true here, yet Ok() is
    // false.
    GiveItemInto(found->second, result.Failed, itemSource, result.Granted);
    return result;
}

// Returns true when at least one thing was granted. Failed ids are those of the single items, or
// of a bundle found inside itself; a bundle whose contents all failed does not add its own id. An
// empty bundle returns false with nothing in either list.
bool RewardHandlers::GiveItemInto(const ItemDefinition& item, std::vector<std::string>& outFailedItems,
                                  const std::string& itemSource, std::vector<RewardAnnouncement>& granted) {
    bool anyGranted = false;
    if (item.IsBundle) {
        // A bundle that (through others) contains itself would never end; check-data rejects such sheets, and a
        // downloaded one stops here.
        if (std::find(openBundles.begin(), openBundles.end(), &item) != openBundles.end()) {
            Vx::LogError("Bundle '%' contains itself; its inner copy is not granted", item.Id);
            outFailedItems.push_back(item.Id);
            return false;
        }
        // Works as a stack of the bundles on the current path, compared by address. The same
        // bundle may appear twice side by side, since the first copy is popped before the second
        // starts.
        openBundles.push_back(&item);
        // Popping in a destructor covers the early return below and an exception leaving the loop;
        // a leftover entry would make the next grant of this bundle look like a cycle.
        struct Close {
            std::vector<const ItemDefinition*>& open;
            ~Close() { open.pop_back(); }
        } close{openBundles};
        for (size_t i = 0; i < item.Contents.size(); ++i) {
            // A missing amount counts as one, and zero or less grants none. Contents {A, B} with
            // amounts {2} gives A twice and B once.
            int amount = i < item.ContentAmounts.size() ? item.ContentAmounts[i] : 1;
            // A null content entry ends the inner loop at once. The recursive call stands left of
            // the ||, so it runs even after something was granted; swapped, the first success
            // would skip all later contents.
            for (int n = 0; n < amount && item.Contents[i]; ++n)
                anyGranted = GiveItemInto(*item.Contents[i], outFailedItems, itemSource, granted) || anyGranted;
        }
        // Only what was granted is announced: a bundle whose contents all failed stays silent.
        if (!anyGranted)
            return false;
    } else {
        // One throwing handler costs only its own item: the id is recorded and the rest of a
        // bundle goes on. Only exceptions derived from std::exception are stopped here.
        try {
            if (!HandleReward(item.HandlerType, item.Id, item.HandlerData)) {
                outFailedItems.push_back(item.Id);
                return false;
            }
        } catch (const std::exception& error) {
            Vx::LogError("Exception when calling into the RewardHandler for purchased item '%': %", item.Id,
                         error.what());
            outFailedItems.push_back(item.Id);
            return false;
        }
    }
    RewardAnnouncement announcement{itemSource, item.DisplayName, item.Icon, item.HandlerType};
    // Reached by a bundle after its contents have been added, which puts it last in both the list
    // and the announcements.
    granted.push_back(announcement);
    IRewardAnnouncer::Current().DisplayReward(announcement);
    return true;
}

std::optional<std::string> RewardHandlers::DynamicLabel(HandlerType type, const std::string& data,
                                                        const std::string& productId) const {
    return Get(Handlers, type, "Handlers")->DynamicLabel(data, productId);
}

} // namespace quorrel
