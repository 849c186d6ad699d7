// The result of a transfer from what it received: an answer cut off inside its headers is an error, never
// an empty success.
#include "Engine/Net/HttpReceiver.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Answer {
    const char* what;
    std::vector<std::string> headerLines; // as the back end hands them over, line ends included
    const char* error;                    // empty: a success
};

TEST(HttpReceiverTest, AnAnswerCutOffInsideItsHeadersIsAnError) {
    const std::vector<Answer> answers = {
        {"cut inside a header",
         {"HTTP/1.1 200 OK\r\n", "Content-Le"},
         "the answer was cut off inside its headers"},
        {"cut after the status line", {"HTTP/1.1 200 OK\r\n"}, "the answer was cut off inside its headers"},
        {"whole headers", {"HTTP/1.1 200 OK\r\n", "Content-Length: 0\r\n", "\r\n"}, ""},
        {"a redirect, then cut",
         {"HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "HTTP/1.1 200 OK\r\n"},
         "the answer was cut off inside its headers"},
        {"100 Continue, then a whole answer",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\n"},
         ""},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        Engine::HttpReceiver receiver;
        receiver.maxBodyBytes = 1024;
        for (const std::string& line : a.headerLines)
            receiver.TakeHeaderLine(line);
        const Engine::HttpResult result = receiver.ToResult(200, "");
        EXPECT_EQ(result.error, a.error);
    }
}

} // namespace
