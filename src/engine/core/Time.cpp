/*
 * Advances both clocks together; at scale 0.5 a 0.02 s frame adds 0.01 to time_ and 0.02 to
 * unscaled_.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Advance(float realDelta) {
  if (realDelta < 0) realDelta = 0;
  unscaledDelta_ = realDelta;
  delta_ = realDelta * scale_;
  unscaled_ += realDelta;
  time_ += delta_;
  ++frame_;
}

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  time_ = unscaled_ = 0;
  scale_ = 1;
  frame_ = 0;
}

}  // namespace engine
