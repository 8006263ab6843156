#pragma once
// The daily reminder, scheduled when the app quits: one notification on the channel
// "daily_notify" at a random evening hour (18-21) of the quit day, repeating every day, with one
// of six texts. The constructor does the whole job; nothing is kept between runs.
//
// One reminder per player: scheduling replaces whatever was scheduled on the channel before, so
// quitting thirty times leaves one daily reminder, not thirty.
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "game/data/time_play_histogram.hpp"

namespace Varnexa {

class NotificationMgr {
public:
    struct ContentNotification {
        std::string id;  // also the channel's id
        std::string title;
        std::string subtitle;  // never set
        std::string content;
        bool isRepeat = false;
        int time_hours = 0;
        int time_minutes = 0;
        int time_seconds = 0;
        // The first firing: the current local date at time_hours:time_minutes:time_seconds.
        engine::LocalDateTime timePushAndroid;
        std::chrono::seconds intervalTime{0};
    };

    const std::string ID_NOTIFICATION_DAILY = "daily_notify";
    std::array<std::string, 3> ID_NOTIFICATION_DAILY_Flexible;
    std::array<std::string, 6> Content;
    std::map<std::string, ContentNotification> listnotifies;

    // Builds and schedules the reminder. `time_noti` is the play-hour histogram (null when start-up
    // never counted one); neither it nor `isDefault` changes the hour. An error of the
    // notification service while scheduling reaches the caller.
    NotificationMgr(bool isDefault, const TimePlayHistogram* time_noti);

    // Creates `listnotifies` with the daily reminder at an hour drawn from 18-21.
    void LoadContentNotify(bool isDefault, const TimePlayHistogram* time_noti);
    // Adds a reminder for hour `timeNoti` of today under `idNotifi`, with a randomly drawn text. An
    // invalid hour or an id already present is dropped without adding anything.
    void OnAddContentNotifi(const std::string& idNotifi, int timeNoti);
    // Re-creates the channel `idChannel` with high importance; errors are dropped.
    void RegisterAndroidNorification(const std::string& idChannel);
    // Schedules the reminder stored under `id_notify` on the channel of that id, replacing what
    // was scheduled on the channel before.
    void SendAndroidNotification(const std::string& id_notify);
    void SendNotify(const std::string& id_notify) { SendAndroidNotification(id_notify); }
    // Nothing is scheduled on iOS.
    void SendIOSNotification(const std::string& id_notify) { (void)id_notify; }
    // Hours derived from a play hour t, by integer division: 12 <= t <= 16 gives (t + 8) / 2 and
    // (t + 20) / 2; t < 12 gives (t + 20) / 2; t > 16 gives (t + 8) / 2.
    static std::vector<int> OnFlexibleTime(int timeNoti);
};

}  // namespace Varnexa
