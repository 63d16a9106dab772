/*
 * Checks the two-point and three-point controllers through a subclass that counts OutputChanged
 * calls. The two-point one switches on below LowerLimit, off above UpperLimit, and reports only
 * real changes. The three-point one sets Output and Output2 against Limit2 and LowerLimit and
 * reports every step, even a repeated one.
 */
#include <gtest/gtest.h>

#include "controllers/PointControlers.h"
#include "platform/VirtualEventLoop.h"

namespace {

template <typename TBase>
class TCounting : public TBase {
 public:
  using TBase::TBase;
  void OutputChanged() override { ++changes; }
  int changes = 0;
};

struct TStep {
  float input;
  float output;
  int changes;  // OutputChanged calls so far
};

void RunTwoPoint(TCounting<T2PktControler>& c, std::initializer_list<TStep> steps) {
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "input " << s.input);
    c.Input = s.input;
    c.Calculate();
    EXPECT_EQ(c.Output, s.output);
    EXPECT_EQ(c.changes, s.changes);
    // LastOutput follows Output after every step, whether or not the output changed.
    EXPECT_EQ(c.LastOutput, c.Output);
  }
}

TEST(TwoPointControler, SwitchesAtItsLimitsAndHoldsBetween) {
  TVirtualEventLoop loop;
  TCounting<T2PktControler> c(loop);
  c.LowerLimit = 10.0f;
  c.UpperLimit = 20.0f;
  // 15 lies between the limits and keeps the last output, 1 after 5 and 0 after 25, so only the
  // three switches are counted.
  RunTwoPoint(c, {{5.0f, 1.0f, 1}, {15.0f, 1.0f, 1}, {25.0f, 0.0f, 2}, {15.0f, 0.0f, 2}, {9.9f, 1.0f, 3}});
}

TEST(TwoPointControler, FreshControlerWithZeroLimits) {
  TVirtualEventLoop loop;
  TCounting<T2PktControler> c(loop);
  RunTwoPoint(c, {{0.0f, 0.0f, 0}, {1.0f, 0.0f, 0}, {-1.0f, 1.0f, 1}});
}

TEST(TwoPointControler, CrossedLimitsEndAtOneBetweenThem) {
  TVirtualEventLoop loop;
  TCounting<T2PktControler> c(loop);
  c.LowerLimit = 20.0f;
  c.UpperLimit = 10.0f;
  // With the limits crossed, 15 is both below 20 and above 10, and the output ends at 1.
  RunTwoPoint(c, {{15.0f, 1.0f, 1}, {25.0f, 0.0f, 2}, {5.0f, 1.0f, 3}});
}

TEST(ThreePointControler, SetsBothOutputsWithoutHysteresisAndReportsEveryStep) {
  TVirtualEventLoop loop;
  TComponent owner(loop);
  TCounting<T3PktControler> c(&owner);
  c.Limit2 = 5.0f;
  c.LowerLimit = 10.0f;
  c.UpperLimit = -100.0f;  // plays no part
  const struct {
    float input, output, output2;
  } steps[] = {{3.0f, 1.0f, 1.0f}, {7.0f, 1.0f, 0.0f}, {12.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}};
  int expectedChanges = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.input);
    c.Input = s.input;
    c.Calculate3();
    EXPECT_EQ(c.Output, s.output);
    EXPECT_EQ(c.Output2, s.output2);
    EXPECT_EQ(c.changes, ++expectedChanges);
  }
  EXPECT_EQ(c.LastOutput, 0.0f);
  EXPECT_TRUE(owner.Components().empty());
}

}  // namespace
