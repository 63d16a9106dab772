#pragma once

#include <cstdint>

// The pump speed set point lives in the speed bar's position. The machine
// holds that position (the bar's top edge and its box's height) and the bar
// on the screen only shows it; also kept here is what the 1 ms action timer
// still has to do and the bar's drag.
// The speed [%] of a back-off from a reference switch, and the most a
// "Schalt" move that goes on after the release may drive at.
inline constexpr float SlowMoveSpeed = 20.0f;

struct TPumpSpeedState {
  std::uint32_t PendingActions = 0;  // act:: kinds
  bool SpeedBarDragging = false;
  int BarTop = 0;     // [px] the bar's top edge in its box; may lie outside it
  int BarHeight = 0;  // [px] the box's height: a top at 0 is full speed, at BarHeight standstill

  // The speed [%] the bar stands for.
  float Speed() const;
  // The bar moves to show x (brought within range first).
  void ShowSpeed(float x);
  // The bar follows a finger at y, held within its box.
  void PlaceBarTop(int y);
  // The bar's place and box as the form description has them.
  void TakeBarFromLayout(int top, int height) {
    BarTop = top;
    BarHeight = height;
  }
  void StartBarDrag() { SpeedBarDragging = true; }
  void EndBarDrag() { SpeedBarDragging = false; }

  void AddActions(std::uint32_t mask) { PendingActions |= mask; }
  // True when a kind of mask was pending; it is pending no more.
  bool TakeActions(std::uint32_t mask);
};

// The pump runs between standstill and full speed; a value the arithmetic
// lost (NaN, infinity) asks for standstill.
float SpeedWithinRange(float x);
// The speed [%] that a bar top stands for in a box of the given height; a
// top above or below the box reads as the nearest end.
float SpeedAtBarTop(int top, int boxHeight);
// The bar top for a speed (already within range); a top outside the box
// falls to its bottom.
int BarTopForSpeed(float x, int boxHeight);
