#pragma once
// Everything the game hands out is an item whose HandlerType names the code that grants it. Each subsystem that
// owns a kind provides a factory for its handler once per program; every world scene then creates the provided
// handlers in the fixed order of RegisterDefaultHandlers and grants items through them.
//
//     struct TimeskipHandler : IRewardHandler {
//         bool HandlePurchase(const std::string& data, const std::string& productId) override;
//         std::optional<std::string> DynamicLabel(const std::string& data, const std::string&) override;
//     };
//     RewardHandlers::Provide(HandlerType::TIMESKIP, "idle earnings", [] { return std::make_unique<TimeskipHandler>();
//     });
//     ...
//     GrantResult result = RewardHandlers::Instance()->Grant("timeskip_4h", "Event Reward");
//     // result.Granted: what was announced, in order; result.Failed: the ids that could not be granted.
//
// A kind nobody provided stays listed by MissingProviders() (quorrel-cli doctor shows it); granting it logs
// "Failed to award to player, unhandled product handler type: ..." and fails.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/definitions.h"
#include "config/game_enums.h"
#include "platform/singleton.h"

namespace quorrel {

class IRewardHandler {
public:
    virtual ~IRewardHandler() = default;
    // True when granted. `productId` is the id of what is granted: an item's Id or a daily reward's ID.
    virtual bool HandlePurchase(const std::string& handlerData, const std::string& productId) = 0;
    // A short text that lists of rewards show instead of the reward's title; none by default.
    virtual std::optional<std::string> DynamicLabel(const std::string& handlerData, const std::string& productId);
};

// One announcement of the reward window.
struct RewardAnnouncement {
    std::string Source; // the window's title, e.g. "Event Reward"
    std::string Name;
    SpriteName Icon;
    HandlerType Type = HandlerType::MONEY;

    bool operator==(const RewardAnnouncement&) const = default;
};

// Where granted rewards are announced. The interface installs its reward window; without one (headless tools,
// bare test worlds) the announcement is written to the log.
class IRewardAnnouncer {
public:
    virtual ~IRewardAnnouncer() = default;
    virtual void DisplayReward(const RewardAnnouncement& reward) = 0;

    static IRewardAnnouncer& Current();
    // nullptr goes back to the logging announcer.
    static void Install(IRewardAnnouncer* announcer);
};

// Announces one reward through the current announcer (present boxes, plot purchases and the ad streak use it too).
void DisplayReward(const std::string& source, const std::string& name, const SpriteName& icon, HandlerType type);

// What one grant did.
struct GrantResult {
    std::vector<RewardAnnouncement> Granted; // in announcement order: a bundle after its contents
    std::vector<std::string> Failed;         // ids of items that could not be granted
    bool Ok() const { return !Granted.empty() && Failed.empty(); }
};

class RewardHandlers : public Singleton<RewardHandlers> {
public:
    using Factory = std::function<std::unique_ptr<IRewardHandler>()>;
    using Step = std::function<void(RewardHandlers&)>;

    // The kinds RegisterDefaultHandlers creates first, in this order.
    static const std::vector<HandlerType>& DefaultOrder();

    // Makes `provider` the owner of `type` for the rest of the program. Providing again under the same provider
    // name replaces the factory; a second provider of one kind raises the duplicate assertion.
    static void Provide(HandlerType type, const std::string& provider, Factory factory);
    // A step RegisterDefaultHandlers runs after the default kinds and before the remaining provided kinds (the
    // boosts' stat processor). The same name replaces.
    static void ProvideAfterDefaults(const std::string& name, Step step);
    // Kinds of DefaultOrder() that nobody has provided yet.
    static std::vector<HandlerType> MissingProviders();
    // Who provides `type`; empty when nobody does.
    static std::string ProviderOf(HandlerType type);
    // Forgets every provider and step; for tests.
    static void ResetProviders();

    // Kind -> handler; empty until RegisterDefaultHandlers.
    std::map<HandlerType, std::unique_ptr<IRewardHandler>> Handlers;

    // Raises the assertion "Duplicate purchase handler callback registered" if the kind already has a handler.
    void RegisterHandler(HandlerType type, std::unique_ptr<IRewardHandler> handler);
    // Creates every provided handler: DefaultOrder() first, then the after-default steps, then the other provided
    // kinds in the order they were provided. Once per world scene; a second call does nothing.
    void RegisterDefaultHandlers();
    bool DefaultsRegistered() const { return defaultsRegistered; }

    IRewardHandler* Find(HandlerType type) const;

    bool HandleReward(HandlerType type, const std::string& productId, const std::string& data);
    // Grants an item (a bundle: its contents, by ContentAmounts) and announces what was granted under
    // `itemSource`; ids that could not be granted are appended to `outFailedItems`. True when anything was granted.
    bool GiveItem(const ItemDefinition& item, std::vector<std::string>& outFailedItems, const std::string& itemSource);
    // GiveItem for the item of that id in Config::Items; an unknown id fails and is named in the log.
    GrantResult Grant(const std::string& itemId, const std::string& itemSource);
    // The label of a reward of that kind; a kind without a handler fails the strict lookup (an assertion).
    std::optional<std::string> DynamicLabel(HandlerType type, const std::string& data,
                                            const std::string& productId) const;

private:
    bool GiveItemInto(const ItemDefinition& item, std::vector<std::string>& outFailedItems,
                      const std::string& itemSource, std::vector<RewardAnnouncement>& granted);

    bool defaultsRegistered = false;
    std::vector<const ItemDefinition*> openBundles; // bundles being granted, so one inside itself stops
};

} // namespace quorrel
