#pragma once

#include <gmock/gmock.h>

#include <exception>
#include <string>

#include "Exception.h"

// For EXPECT_THAT([&] { Call(); }, testing::Throws<EWriteError>(MessageAndReason(...))):
// an Exception whose message (what()) and reason (Reason()) are exactly these. For the
// message alone, testing::ThrowsMessage<E>(...).
inline auto MessageAndReason(const std::string& message, const std::string& reason) {
  return testing::AllOf(testing::Property("what", &std::exception::what, testing::StrEq(message)),
                        testing::Property("Reason", &Exception::Reason, reason));
}
