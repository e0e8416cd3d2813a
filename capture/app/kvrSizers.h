#pragma once
// A tree of cells that shares a width out among rows of controls: fixed cells take their own
// width, proportional cells share what is left by weight. Cells added under one group value
// form one row; each row of a parent is laid out over the parent's whole width. After a cell
// is laid out it reports itself through the nearest OnLayout up its parent chain, so that the
// window can place that cell's controls.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSizer {
public:
  TSizer() = default;
  virtual ~TSizer();
  TSizer(const TSizer&) = delete;
  TSizer& operator=(const TSizer&) = delete;

  // A child with that weight (proportional) or width (fixed), in this cell's current group.
  TSizer* AddProportional(int32_t Weight);
  TSizer* AddFixed(int32_t Width);
  TSizer* AddFixedWidth(int32_t Width) { return AddFixed(Width); }
  // Children added afterwards start a new row.
  void NewGroup() { ++GroupCounter; }

  virtual void SetSize(int32_t Value) { Size = Value; }
  // Lays out the children over Size pixels, then reports.
  virtual void Layout(int32_t ASize);

  std::function<void(TSizer* Sender)> OnLayout;
  int32_t Amount = 1;
  bool Fixed = false;
  int32_t Group = 0;
  // The controls this cell places; the window fills and reads it, the cell never looks at it.
  std::vector<void*> Controls;
  std::vector<std::unique_ptr<TSizer>> Children;
  int32_t Size = 0;
  int32_t Position = 0;
  int32_t Offset = 0;
  int32_t GroupCounter = 0;
  TSizer* Parent = nullptr;
  bool Placed = false;

private:
  TSizer* AddChild(int32_t AAmount, bool AFixed);
  void LayoutGroup(const std::vector<TSizer*>& Cells, int32_t ASize);
};
