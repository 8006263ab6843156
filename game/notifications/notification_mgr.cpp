#include "game/notifications/notification_mgr.hpp"

#include <exception>

#include "engine/core/random.hpp"
#include "engine/device/local_notifications.hpp"

namespace Varnexa {

NotificationMgr::NotificationMgr(bool isDefault, const TimePlayHistogram* time_noti) {
    ID_NOTIFICATION_DAILY_Flexible = {"daily_notify_2", "daily_notify_3", "daily_notify_4"};
    Content = {"Time to relax with Volleytone!!!", "Relax with attractive Volleytone!",
               "Crosswick is waiting for you!",    "Time to relax & twitch your finger!",
               "Antistress with your friends!",    "Balance your mood with Volleytone!"};
    LoadContentNotify(isDefault, time_noti);
    for (const auto& entry : listnotifies) SendAndroidNotification(entry.first);
}

void NotificationMgr::LoadContentNotify(bool isDefault, const TimePlayHistogram* time_noti) {
    (void)isDefault;
    (void)time_noti;
    listnotifies.clear();
    // An evening hour, 18 to 21, whatever the hours the player plays at.
    int hour = engine::Random::Range(18, 22);
    OnAddContentNotifi(ID_NOTIFICATION_DAILY, hour);
}

void NotificationMgr::OnAddContentNotifi(const std::string& idNotifi, int timeNoti) {
    ContentNotification record;
    record.id = idNotifi;
    record.content = Content[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Content.size())))];
    record.title = "Volleytone";
    record.time_minutes = 0;
    record.time_seconds = 0;
    record.isRepeat = true;
    record.time_hours = timeNoti;
    // A bad hour or an id already there drops the record.
    if (timeNoti < 0 || timeNoti > 23 || listnotifies.contains(idNotifi)) return;
    engine::LocalDateTime today = engine::Time::LocalNow();
    record.timePushAndroid = {today.year,        today.month,         today.day,
                              record.time_hours, record.time_minutes, record.time_seconds};
    record.intervalTime = std::chrono::hours(24);
    listnotifies.emplace(idNotifi, std::move(record));
}

void NotificationMgr::RegisterAndroidNorification(const std::string& idChannel) {
    try {
        engine::LocalNotifications& service = engine::LocalNotifications::Service();
        service.DeleteChannel(idChannel);
        service.RegisterChannel({idChannel, "Daily reminder", "A reminder each evening to come back and play",
                                 engine::NotificationImportance::High});
    } catch (const std::exception&) {
        // Dropped: the reminder is still sent, and fails there if the service cannot take it.
    }
}

void NotificationMgr::SendAndroidNotification(const std::string& id_notify) {
    RegisterAndroidNorification(id_notify);
    auto it = listnotifies.find(id_notify);
    if (it == listnotifies.end()) return;
    const ContentNotification& record = it->second;
    engine::LocalNotification notification;
    notification.title = record.title;
    notification.text = record.content;
    notification.smallIcon = "icon_0";
    notification.largeIcon = "icon_1";
    notification.fireTime = record.timePushAndroid;
    notification.repeatInterval = record.intervalTime.count();
    notification.number = 11;

    // What an earlier quit scheduled on this channel is replaced in the same stored change, so a
    // failed send leaves the old reminder in place and a crash never leaves two.
    engine::LocalNotifications::Service().ReplaceChannelNotifications(notification, id_notify);
}

std::vector<int> NotificationMgr::OnFlexibleTime(int timeNoti) {
    if (timeNoti < 12) return {(timeNoti + 20) / 2};
    if (timeNoti > 16) return {(timeNoti + 8) / 2};
    return {(timeNoti + 8) / 2, (timeNoti + 20) / 2};
}

}  // namespace Varnexa
