/*
 * Lays out a cell's children row by row. Layout gathers the children of each group, in the order
 * the groups first appear, and hands each row to LayoutGroup, which sizes, places and recursively
 * lays out its cells. Afterwards the nearest OnLayout up the parent chain is told about this cell.
 */
#include "capture/app/kvrSizers.h"

TSizer::~TSizer() = default;

TSizer* TSizer::AddChild(int32_t AAmount, bool AFixed) {
  auto Child = std::make_unique<TSizer>();
  Child->Amount = AAmount;
  Child->Fixed = AFixed;
  Child->Parent = this;
  // The row is fixed when the child is added; a later NewGroup does not move it.
  Child->Group = GroupCounter;
  Children.push_back(std::move(Child));
  return Children.back().get();
}

TSizer* TSizer::AddProportional(int32_t Weight) { return AddChild(Weight, false); }

TSizer* TSizer::AddFixed(int32_t Width) { return AddChild(Width, true); }

void TSizer::Layout(int32_t ASize) {
  if (!Children.empty()) {
    for (auto& Child : Children) Child->Placed = false;
    for (;;) {
      TSizer* First = nullptr;
      for (auto& Child : Children)
        if (!Child->Placed) {
          First = Child.get();
          break;
        }
      if (!First) break;
      std::vector<TSizer*> Cells;
      for (auto& Child : Children)
        if (!Child->Placed && Child->Group == First->Group) {
          Child->Placed = true;
          Cells.push_back(Child.get());
        }
      LayoutGroup(Cells, ASize);
    }
  }
  for (TSizer* Cell = this; Cell; Cell = Cell->Parent)
    if (Cell->OnLayout) {
      Cell->OnLayout(this);
      break;
    }
}

void TSizer::LayoutGroup(const std::vector<TSizer*>& Cells, int32_t ASize) {
  int64_t Remaining = ASize;
  int64_t Sum = 0;
  for (TSizer* Cell : Cells) {
    if (Cell->Fixed) {
      Cell->SetSize(Cell->Amount);
      Remaining -= Cell->Amount;
    } else {
      Sum += Cell->Amount;
    }
  }
  if (Sum != 0 && Remaining > 0) {
    // 16.16 fixed point, in 64 bits so that wide parents split in proportion too.
    const int64_t Factor = (Remaining * 65536) / Sum;
    for (TSizer* Cell : Cells)
      if (!Cell->Fixed) Cell->SetSize(static_cast<int32_t>((Factor * Cell->Amount) >> 16));
  } else {
    for (TSizer* Cell : Cells)
      if (!Cell->Fixed) Cell->SetSize(0);
  }
  int32_t Total = 0;
  for (TSizer* Cell : Cells) {
    Cell->Offset = Total;
    // Offset is within the row; Position adds the parent's Position.
    Cell->Position = Total + Position;
    Total += Cell->Size;
  }
  // The remainder of the division goes to the last cell, when this cell's width is known.
  if (!Cells.empty() && Total < Size) Cells.back()->SetSize(Cells.back()->Size + (Size - Total));
  for (TSizer* Cell : Cells) Cell->Layout(Cell->Size);
}
