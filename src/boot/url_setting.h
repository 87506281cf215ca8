// Service addresses filled in at run time. The shell writes only SERVER_RESOURCE_URL (the chosen CDN base
// of this platform, with a trailing "/"); the game logic sets and reads the rest. Main thread only.
#pragma once

#include <string>

class URLSetting {
  public:
    URLSetting() = delete;

    // Always empty: this build starts without a start-up address.
    static const std::string& START_UP_URL();

    static const std::string& SERVER_RESOURCE_URL() { return serverResourceUrl_; }
    static void SetSERVER_RESOURCE_URL(std::string url) { serverResourceUrl_ = std::move(url); }
    static const std::string& SERVER_PROMOTION_URL() { return serverPromotionUrl_; }
    static void SetSERVER_PROMOTION_URL(std::string url) { serverPromotionUrl_ = std::move(url); }
    static const std::string& LOGIN_URL() { return loginUrl_; }
    static void SetLOGIN_URL(std::string url) { loginUrl_ = std::move(url); }
    static const std::string& REPORT_ERROR_URL() { return reportErrorUrl_; }
    static void SetREPORT_ERROR_URL(std::string url) { reportErrorUrl_ = std::move(url); }
    static const std::string& SERVER_LIST_URL() { return serverListUrl_; }
    static void SetSERVER_LIST_URL(std::string url) { serverListUrl_ = std::move(url); }
    static const std::string& NOTICE_URL() { return noticeUrl_; }
    static void SetNOTICE_URL(std::string url) { noticeUrl_ = std::move(url); }

    // Back to unset (a new engine run; tests).
    static void Reset();

  private:
    static inline std::string serverResourceUrl_;
    static inline std::string serverPromotionUrl_;
    static inline std::string loginUrl_;
    static inline std::string reportErrorUrl_;
    static inline std::string serverListUrl_;
    static inline std::string noticeUrl_;
};
