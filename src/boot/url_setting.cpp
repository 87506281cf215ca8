/*
 * Reset empties the six static address strings; the start-up address is a separate constant with
 * no setter.
 */
#include "boot/url_setting.h"

const std::string& URLSetting::START_UP_URL() {
    static const std::string empty;
    return empty;
}

void URLSetting::Reset() {
    serverResourceUrl_.clear();
    serverPromotionUrl_.clear();
    loginUrl_.clear();
    reportErrorUrl_.clear();
    serverListUrl_.clear();
    noticeUrl_.clear();
}
