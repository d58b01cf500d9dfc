// JsonError: the one error the JSON helpers raise for text that is not JSON or does not have the expected
// shape.
#pragma once

#include <stdexcept>

namespace bf {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace bf
