#pragma once
// Hook points for per-game events. Every hook is deliberately empty and nothing calls them yet;
// they mark where a game built on this base would report its own progress.
#include <string>

#include "engine/core/component.hpp"

namespace Varnexa::Base::DesignPattern {

class GameEventMgr : public engine::Component {
public:
    void Call() {}
    void OnPlayMiniGame(const std::string& /*nameGame*/, int /*numberSelected*/) {}
    void OnReplayMiniGame(const std::string& /*nameGame*/, const std::string& /*gameType*/,
                          const std::string& /*level*/) {}
    void OnContinueMiniGame(const std::string& /*nameGame*/, const std::string& /*level*/) {}
    void OnEndMiniGame(float /*_time*/, const std::string& /*nameGame*/) {}
    void OnOutWhenPlayMiniGame(const std::string& /*nameGame*/) {}
    void OnCompleteLevel(const std::string& /*nameGame*/, float /*timePlayLevel*/,
                         const std::string& /*stateComplete*/) {}
    void OnUseReward(const std::string& /*nameGame*/, const std::string& /*rewardType*/) {}
    void OnUserCompleteWatchReward(const std::string& /*nameGame*/, const std::string& /*rewardType*/) {}
};

}  // namespace Varnexa::Base::DesignPattern
