#pragma once

#include <gmock/gmock.h>

#include <exception>
#include <string>

#include "Exception.h"

// For EXPECT_THAT([&] { Call(); }, testing::Throws<EWriteError>(MessageAndReason(...))):
// an Exception whose message (what()) is exactly message and whose reason (Reason()) is
// reason, or matches it when it is a matcher. For the message alone,
// testing::ThrowsMessage<E>(...).
template <typename Reason>
auto MessageAndReason(const std::string& message, Reason reason) {
  return testing::AllOf(testing::Property("what", &std::exception::what, testing::StrEq(message)),
                        testing::Property("Reason", &Exception::Reason, reason));
}
