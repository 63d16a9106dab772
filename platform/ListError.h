#pragma once

#include <stdexcept>

// The index error of lists and item controls (an index out of range).
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// An operation that the state of a control does not allow (focusing a
// hidden or disabled control).
class EInvalidOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
