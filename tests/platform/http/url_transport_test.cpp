#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http/url_transport.h"

namespace {

TEST(UrlTransportTest, HttpsAnywhereAndPlainHttpOnlyToLoopbackAreProtected) {
    struct Case {
        std::string url;
        std::string host;
        bool isProtected;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example.com/res", "cdn.example.com", true},
        {"HTTPS://cdn.example.com:8443", "cdn.example.com", true},
        {"http://127.0.0.1:18766/res", "127.0.0.1", true},
        {"http://127.8.9.10/x", "127.8.9.10", true},
        {"http://LOCALHOST/x", "LOCALHOST", true},
        {"http://[::1]:80/x", "::1", true},
        {"http://user:secret@127.0.0.1/x", "127.0.0.1", true},
        {"http://cdn.example.com/res", "cdn.example.com", false},
        {"http://128.0.0.1/x", "128.0.0.1", false},
        {"http://127.0.0.1.example.com/x", "127.0.0.1.example.com", false},
        {"http://127.1/x", "127.1", false},
        {"http://127.0.0.256/x", "127.0.0.256", false},
        {"http://localhost@evil.example/x", "evil.example", false},
        {"http://[::2]/x", "::2", false},
        {"ftp://127.0.0.1/x", "", false},
        {"https:///nohost", "", false},
        {"https://identity.example.com/with space", "identity.example.com", false},
        {"https://identity.example.com/\x01", "identity.example.com", false},
        {"http://user@127.0.0.1@evil.example/x", "evil.example", false},
        {"http://10.0.0.1/x", "10.0.0.1", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Platform::UrlTransport::Host(c.url), c.host);
        EXPECT_EQ(Platform::UrlTransport::IsProtected(c.url), c.isProtected);
    }
}

}  // namespace
