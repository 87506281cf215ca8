#include "util/logger.h"

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/stack_trace.h"
#include "support/log_capture.h"

namespace {

using Framework::FormatArgs;
using Framework::Logger;
using Platform::LogType;
using TestSupport::LogCapture;

struct Point {
    int x;
    int y;
};

}  // namespace

// Gives fmt a text form for Point, so the logger can be handed an object of a type it does not
// know. Point{1, 2} becomes "(1, 2)".
template <>
struct fmt::formatter<Point> : fmt::formatter<std::string_view> {
    auto format(const Point& p, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "({}, {})", p.x, p.y);
    }
};

namespace {

// Every way of calling the logger that the shell and the scripts use, with the one entry it must produce.
TEST(LoggerTest, WritesFormattedOrUntouchedTextAtTheRightLevel) {
    // Index 0 is the number and index 1 the text, so "{1}:{0}" yields "gold:7".
    const FormatArgs scriptArgs{int64_t{7}, std::string("gold")};
    const FormatArgs emptyArgs;
    // call is a plain function pointer, so the lambdas cannot capture; the two argument lists are
    // passed in instead.
    struct Case {
        const char* name;
        void (*call)(const FormatArgs& scriptArgs, const FormatArgs& emptyArgs);
        LogType type;
        std::string message;
    };
    // Texts such as "{x}", "{" and "{oops}" would be malformed as formats, so their unchanged
    // arrival proves that they were not parsed. Lists are passed both by pointer and by reference,
    // and a null pointer counts as no arguments. A failed Assert is logged as an error with its
    // heading on a line of its own.
    const std::vector<Case> cases = {
        {"Log with arguments", [](auto&, auto&) { Logger::Log("spin {0} of {1}", 3, "ten"); }, LogType::Log,
         "spin 3 of ten"},
        {"Log with a script list", [](auto& a, auto&) { Logger::Log("{1}:{0}", &a); }, LogType::Log,
         "gold:7"},
        {"Log with a null list", [](auto&, auto&) { Logger::Log("{0} stays", nullptr); }, LogType::Log,
         "{0} stays"},
        {"Log with an empty list", [](auto&, auto& e) { Logger::Log("{x}", e); }, LogType::Log, "{x}"},
        {"Log of a text value", [](auto&, auto&) { Logger::Log("{0} raw"); }, LogType::Log, "{0} raw"},
        {"Log of a number", [](auto&, auto&) { Logger::Log(42); }, LogType::Log, "42"},
        {"Log of a bool", [](auto&, auto&) { Logger::Log(true); }, LogType::Log, "True"},
        {"Log of a float", [](auto&, auto&) { Logger::Log(0.1f); }, LogType::Log, "0.1"},
        {"Log of an object",
         [](auto&, auto&) {
             Logger::Log(Point{1, 2});
         },
         LogType::Log, "(1, 2)"},
        {"Log of a null text", [](auto&, auto&) { Logger::Log(static_cast<const char*>(nullptr)); },
         LogType::Log, ""},
        {"LogError of text only", [](auto&, auto&) { Logger::LogError("{0}"); }, LogType::Error, "{0}"},
        {"LogError with an argument", [](auto&, auto&) { Logger::LogError("{0}", "x"); }, LogType::Error,
         "x"},
        {"LogError with a script list", [](auto& a, auto&) { Logger::LogError("{0}/{1}", a); },
         LogType::Error, "7/gold"},
        {"LogError with a null list", [](auto&, auto&) { Logger::LogError("{", nullptr); }, LogType::Error,
         "{"},
        {"failed Assert", [](auto&, auto&) { Logger::Assert(false, "bet {0}", 5); }, LogType::Error,
         "Assert failed! Message:\nbet 5"},
        {"failed Assert with a script list", [](auto& a, auto&) { Logger::Assert(false, "{1}", &a); },
         LogType::Error, "Assert failed! Message:\ngold"},
        {"failed Assert without arguments", [](auto&, auto&) { Logger::Assert(false, "{oops}"); },
         LogType::Error, "Assert failed! Message:\n{oops}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, made before the call, keeps entries of earlier cases out of
        // the count.
        LogCapture log;
        c.call(scriptArgs, emptyArgs);
        const std::vector<TestSupport::LogEntry> entries = log.Entries();
        // Has to stop the test on failure, because the next lines index the first entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_EQ(entries[0].message, c.message);
    }
}

TEST(LoggerTest, SilentOperationsWriteNothing) {
    LogCapture log;
    // The condition holds, so nothing is written even though arguments are given.
    Logger::Assert(true, "{0} never formatted", 1, 2);
    Logger::Assert(true, "{bad");
    Logger::LogWhenDebug("{0}", 1);
    Logger::LogWhenDebug("{bad");
    Logger::LogToServer("upload");
    Logger::Watch();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Logger::useTime(), 0);
}

TEST(LoggerTest, MismatchedFormatThrowsToTheCallerAndLogsNothing) {
    LogCapture log;
    const FormatArgs one{int64_t{1}};
    // The single argument has index 0, so {1} points past the end of the list.
    EXPECT_THROW(Logger::Log("{1}", 5), System::FormatException);
    EXPECT_THROW(Logger::Log("{1}", &one), System::FormatException);
    EXPECT_THROW(Logger::LogError("{0", "x"), System::FormatException);
    // A failing Assert with a bad format throws as well, instead of logging its heading without
    // the message.
    EXPECT_THROW(Logger::Assert(false, "{2}", one), System::FormatException);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(LoggerTest, StackTraceStartsWithTheTextAndListsOneLinePerFrame) {
    LogCapture log;
    const std::vector<Platform::StackFrame> here = Platform::CaptureStackTrace();
    Logger::LogStackTrace("where {0} am I");
    const std::vector<TestSupport::LogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType::Error);
    const std::string& text = entries[0].message;
    const std::string head = "where {0} am I\r\n";
    ASSERT_TRUE(text.starts_with(head)) << text;

    std::vector<std::string> lines;
    for (size_t start = head.size(); start < text.size();) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "unterminated frame line";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // One frame more than this test sees (LogStackTrace's own), innermost first: the frames that called
    // this test are the same in both and come last. The test's own frame differs by its call site.
    ASSERT_EQ(lines.size(), here.size() + 1);
    ASSERT_GE(here.size(), 3u);
    for (size_t k = 1; k + 2 <= here.size(); ++k) {
        EXPECT_EQ(lines[lines.size() - k], here[here.size() - k].file + " " + here[here.size() - k].method)
            << "frame " << k << " from the outermost";
    }
}

// gcc names the sanitizers by macros, clang by features.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOGGER_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LOGGER_TEST_SANITIZED 1
#endif
#endif

TEST(LoggerTest, UseMemoryCountsLargeBlocksInWholeMegabytes) {
#ifdef LOGGER_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocators keep no malloc statistics";
#endif
    // A block this large is mapped by itself, as most of a big script heap is; the count used to miss it.
    const std::vector<char> block(64u * 1048576u, 'x');
    const std::string reading = Logger::useMemory();
    ASSERT_TRUE(reading.ends_with(" mb")) << reading;
    const std::string number = reading.substr(0, reading.size() - 3);
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << reading;
    EXPECT_GE(std::stoul(number), 64u) << reading;
    EXPECT_EQ(block.back(), 'x');
}

TEST(LoggerTest, ContextFieldsStartWithTheirDefaultsAndKeepWhatIsSet) {
    // These fields are static, so the defaults are seen only if no earlier test in the process has
    // changed them.
    EXPECT_EQ(Logger::sceneName, "Boot");
    EXPECT_EQ(Logger::platChannel, "outnet");
    EXPECT_TRUE(Logger::clientVerstion.empty());
    EXPECT_TRUE(Logger::loginUid.empty());
    EXPECT_TRUE(Logger::localIP.empty());
    EXPECT_TRUE(Logger::platName.empty());
    EXPECT_FALSE(Logger::DEBUG_BUILD_VER.empty());
    EXPECT_FALSE(Logger::OpenLog);

    Logger::clientVerstion = "1.4.2";
    Logger::OpenLog = true;
    EXPECT_EQ(Logger::clientVerstion, "1.4.2");
    EXPECT_TRUE(Logger::OpenLog);
    // Restores the defaults for later tests. The checks above use EXPECT, which carries on after a
    // failure, so the reset is still reached.
    Logger::clientVerstion.clear();
    Logger::OpenLog = false;
}

}  // namespace
