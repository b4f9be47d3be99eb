/*
 * Wraps Windows common controls as components: a report list view, a track bar, tab sheets in a
 * page control, an animation control, and a tool bar. Each control keeps its state in fields while
 * no window exists, copies it into the window on CreateWnd, and handles the reflected CN_
 * notifications in its WndProc. The list view owns its TListItem entries; FQuiet mutes change
 * events during changes made in code, and ChangesGathered folds a burst of item changes into one
 * OnChange. Sheets and the page control link each other through FPageControl and FPages, kept in
 * step by SetParent. Tool buttons are components mirrored into the system bar by command id, which
 * RebuildButtons rebuilds whole.
 */
#include "ComCtrls.h"

#include <algorithm>

#include "Forms.h"
#include "Menus.h"

// ---- entries ----

int TListItem::Index() const { return FOwner->IndexOf(this); }

// UpdateNative does nothing without a window or for an entry the owner no longer lists.
void TListItem::SetCaption(const std::string& v) {
  FCaption = v;
  FOwner->UpdateNative(Index());
}

void TListItem::SetImageIndex(int v) {
  FImageIndex = v;
  FOwner->UpdateNative(Index());
}

// With a window the control's state is the truth. The stored flag holds the state between windows,
// and DestroyWnd refreshes it.
bool TListItem::GetSelected() const {
  if (!FOwner->HandleAllocated()) return FSelected;
  return ListView_GetItemState(FOwner->FHandle, Index(), LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool v) {
  FSelected = v;
  if (FOwner->HandleAllocated()) ListView_SetItemState(FOwner->FHandle, Index(), v ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListItem::GetFocused() const {
  if (!FOwner->HandleAllocated()) return FFocused;
  return ListView_GetItemState(FOwner->FHandle, Index(), LVIS_FOCUSED) != 0;
}

void TListItem::SetFocused(bool v) {
  FFocused = v;
  if (FOwner->HandleAllocated()) ListView_SetItemState(FOwner->FHandle, Index(), v ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

void TListItem::MakeVisible(bool partialOK) {
  if (FOwner->HandleAllocated()) ListView_EnsureVisible(FOwner->FHandle, Index(), partialOK);
}

// The rect is zero when there is no window or when the control cannot give one.
RECT TListItem::DisplayRect() const {
  RECT r{0, 0, 0, 0};
  if (FOwner->HandleAllocated() && !ListView_GetItemRect(FOwner->FHandle, Index(), &r, LVIR_BOUNDS)) r = RECT{0, 0, 0, 0};
  return r;
}

// ---- the list view ----

ORV_DEFINE_CLASS(TListView, TWinControl, FactoryOf<TListView>(),
                 {IntProp<TListView>("ColumnWidth", &TListView::GetColumnWidth, &TListView::SetColumnWidth),
                  BoolProp<TListView>("HideSelection", &TListView::GetHideSelection, &TListView::SetHideSelection),
                  BoolProp<TListView>("MultiSelect", &TListView::GetMultiSelect, &TListView::SetMultiSelect),
                  BoolProp<TListView>("RowSelect", &TListView::GetRowSelect, &TListView::SetRowSelect),
                  BoolProp<TListView>("ShowColumnHeaders", &TListView::GetShowColumnHeaders, &TListView::SetShowColumnHeaders),
                  RefProp<TListView, TImageList>("SmallImages", &TListView::GetSmallImages, &TListView::SetSmallImages),
                  EventProp("OnChange", &TListView::OnChange),
                  EventProp("OnDeletion", &TListView::OnDeletion)})

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  // Defaults of a new list view, before any layout values are applied.
  FWidth = 250;
  FHeight = 150;
  FTabStop = true;
  FColor = clWindow;
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
}

TListView::~TListView() {
  // The view owns its entries; a TListItem pointer does not outlive the view.
  for (TListItem* i : FItems) delete i;
}

void TListView::BeforeDestruction() {
  // Entries go without events once the window is being destroyed.
  OnDeletion = nullptr;
  OnChange = nullptr;
  TWinControl::BeforeDestruction();
}

void TListView::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, WC_LISTVIEWA);
  // LVS_SHAREIMAGELISTS keeps the control from destroying the image list, which the TImageList
  // still owns.
  p.Style |= LVS_REPORT | LVS_SHAREIMAGELISTS | (FMultiSelect ? 0 : LVS_SINGLESEL) |
             (FShowColumnHeaders ? 0 : LVS_NOCOLUMNHEADER) | (FHideSelection ? 0 : LVS_SHOWSELALWAYS);
  p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  // A single column; entries carry only a caption and an image.
  if (FRowSelect) ListView_SetExtendedListViewStyle(FHandle, LVS_EX_FULLROWSELECT);
  LVCOLUMNA col{};
  col.mask = LVCF_WIDTH;
  col.cx = FColumnWidth;
  SendMessageA(FHandle, LVM_INSERTCOLUMNA, 0, LPARAM(&col));
  if (FSmallImages) ListView_SetImageList(FHandle, FSmallImages->Handle(), LVSIL_SMALL);
  // Rebuilding the window's entries must not raise OnChange, so each inserted entry gets back the
  // selection and focus stored in it.
  FQuiet = true;
  for (int i = 0; i < Count(); ++i) {
    InsertNative(i);
    TListItem* item = FItems[size_t(i)];
    ListView_SetItemState(FHandle, i, (item->FSelected ? LVIS_SELECTED : 0) | (item->FFocused ? LVIS_FOCUSED : 0),
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
  FQuiet = false;
}

void TListView::DestroyWnd() {
  // Reads selection and focus from the window into each entry before the window goes. A
  // RecreateWnd, such as one from SetMultiSelect, then restores them in CreateWnd.
  FQuiet = true;
  for (int i = 0; i < Count(); ++i) {
    FItems[size_t(i)]->FSelected = FItems[size_t(i)]->GetSelected();
    FItems[size_t(i)]->FFocused = FItems[size_t(i)]->GetFocused();
  }
  TWinControl::DestroyWnd();
  FQuiet = false;
}

void TListView::InsertNative(int index) {
  TListItem* item = FItems[size_t(index)];
  LVITEMA lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  lv.iItem = index;
  lv.pszText = const_cast<char*>(item->FCaption.c_str());
  lv.iImage = item->FImageIndex;
  // lParam carries the entry pointer; the caption pointer is only needed while the message runs.
  lv.lParam = LPARAM(item);
  SendMessageA(FHandle, LVM_INSERTITEMA, 0, LPARAM(&lv));
}

void TListView::UpdateNative(int index) {
  if (!HandleAllocated() || index < 0) return;
  TListItem* item = FItems[size_t(index)];
  LVITEMA lv{};
  // Only text and image are sent, so the entry's selection and focus in the control stay as they
  // are.
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  lv.iItem = index;
  lv.pszText = const_cast<char*>(item->FCaption.c_str());
  lv.iImage = item->FImageIndex;
  SendMessageA(FHandle, LVM_SETITEMA, 0, LPARAM(&lv));
}

TListItem* TListView::Insert(int index) {
  // The index is clamped. On a three-entry view, Insert(99) inserts at 3 and Insert(-1) at 0.
  index = std::max(0, std::min(index, Count()));
  auto* item = new TListItem(this);
  FItems.insert(FItems.begin() + index, item);
  if (HandleAllocated()) InsertNative(index);
  return item;
}

TListItem* TListView::Add(const std::string& caption, int imageIndex) {
  auto* item = new TListItem(this);
  item->FCaption = caption;
  item->FImageIndex = imageIndex;
  FItems.push_back(item);
  if (HandleAllocated()) InsertNative(Count() - 1);
  return item;
}

void TListView::Delete(int index) {
  // An out-of-range index is ignored.
  if (index < 0 || index >= Count()) return;
  TListItem* item = FItems[size_t(index)];
  // The entry leaves the vector before OnDeletion, so the handler sees the view without it. It is
  // freed only after the handler returns.
  FItems.erase(FItems.begin() + index);
  // A gathered change must not report an entry that is about to be freed.
  if (item == FGatheredChange) FGatheredChange = nullptr;
  if (HandleAllocated()) {
    FQuiet = true;
    ListView_DeleteItem(FHandle, index);
    FQuiet = false;
  }
  if (OnDeletion) OnDeletion(this, item);
  delete item;
}

void TListView::Clear() {
  std::vector<TListItem*> entries;
  // Swapping the vector out first leaves the view empty while the OnDeletion handlers run. Entries
  // are reported from the last to the first.
  entries.swap(FItems);
  FGatheredChange = nullptr;
  if (HandleAllocated()) {
    FQuiet = true;
    ListView_DeleteAllItems(FHandle);
    FQuiet = false;
  }
  while (!entries.empty()) {
    TListItem* item = entries.back();
    entries.pop_back();
    if (OnDeletion) OnDeletion(this, item);
    delete item;
  }
}

std::vector<int> TListView::DeleteSelected() {
  std::vector<int> deleted;
  // When every entry is selected, Clear does it in one step. The returned indexes still run from
  // high to low, for example 2, 1, 0 for three entries.
  if (SelCount() == Count()) {
    for (int i = Count() - 1; i >= 0; --i) deleted.push_back(i);
    Clear();
    return deleted;
  }
  deleted = SelectedIndexes();
  if (deleted.empty()) return deleted;
  // Deleting from the highest index down keeps the lower indexes still to be deleted valid.
  std::reverse(deleted.begin(), deleted.end());
  // A deleted entry that holds the focus makes the control hand it to its neighbour and scroll that
  // one into view, repainting at once: once per entry when deleting from the end. Without a focus
  // mark the deletions only remove rows.
  TListItem* focused = ItemFocused();
  if (focused) SetStateQuietly(focused->Index(), 0, LVIS_FOCUSED);
  BeginUpdate();
  for (int index : deleted) {
    // A focused entry that is itself deleted gets no focus mark back.
    if (FItems[size_t(index)] == focused) focused = nullptr;
    Delete(index);
  }
  EndUpdate();
  // The surviving focused entry gets its mark back at its new, possibly lower, index.
  if (focused) SetStateQuietly(focused->Index(), LVIS_FOCUSED, LVIS_FOCUSED);
  return deleted;
}

int TListView::IndexOf(const TListItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TListView::BeginUpdate() {
  // Only the outermost BeginUpdate stops redrawing, and only the matching last EndUpdate restarts
  // it. An unmatched EndUpdate with the count at 0 does nothing.
  if (FUpdateCount++ == 0 && HandleAllocated()) SendMessageA(FHandle, WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && HandleAllocated()) {
    SendMessageA(FHandle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FHandle, nullptr, TRUE);
  }
}

TListItem* TListView::Selected() const {
  if (!HandleAllocated()) {
    for (TListItem* i : FItems)
      if (i->FSelected) return i;
    return nullptr;
  }
  // The first selected entry from the top, or null; an index the control gives beyond the vector
  // counts as none.
  int i = ListView_GetNextItem(FHandle, -1, LVNI_SELECTED);
  return i >= 0 && i < Count() ? FItems[size_t(i)] : nullptr;
}

int TListView::SelCount() const {
  if (HandleAllocated()) return int(ListView_GetSelectedCount(FHandle));
  return int(std::count_if(FItems.begin(), FItems.end(), [](TListItem* i) { return i->FSelected; }));
}

// The indexes come in ascending order, from the window when it exists and from the stored flags
// otherwise.
std::vector<int> TListView::SelectedIndexes() const {
  std::vector<int> indexes;
  if (HandleAllocated()) {
    for (int i = ListView_GetNextItem(FHandle, -1, LVNI_SELECTED); i >= 0 && i < Count();
         i = ListView_GetNextItem(FHandle, i, LVNI_SELECTED))
      indexes.push_back(i);
  } else {
    for (int i = 0; i < Count(); ++i)
      if (FItems[size_t(i)]->FSelected) indexes.push_back(i);
  }
  return indexes;
}

// Sets an entry's state without any OnChange; nothing happens without a window.
void TListView::SetStateQuietly(int index, UINT state, UINT mask) {
  if (!HandleAllocated()) return;
  FQuiet = true;
  ListView_SetItemState(FHandle, index, state, mask);
  FQuiet = false;
}

// Without a window only the stored flags change, and no event is raised.
void TListView::SelectEvery(bool selected) {
  if (!HandleAllocated()) {
    for (TListItem* i : FItems) i->FSelected = selected;
    return;
  }
  // The control reports each entry it changes; the handler hears of them once, at the end. The
  // rows are drawn anew once, not one by one.
  ChangesGathered([&] {
    BeginUpdate();
    // Index -1 applies the state to every entry in one message.
    ListView_SetItemState(FHandle, -1, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    EndUpdate();
  });
}

void TListView::ChangesGathered(const std::function<void()>& change) {
  // When already gathering, the outer call does the reporting.
  if (FGathering) return change();  // the outer gathering reports
  FGathering = true;
  FGatheredAny = false;
  FGatheredChange = nullptr;
  try {
    change();
  } catch (...) {
    FGathering = false;
    throw;
  }
  FGathering = false;
  // Falls back to the first entry when the recorded one was deleted meanwhile. Reports once, and
  // only if the control signalled any change.
  TListItem* changed = FGatheredChange ? FGatheredChange : FItems.empty() ? nullptr : FItems.front();
  FGatheredChange = nullptr;
  if (FGatheredAny && changed && OnChange && !IsDestroying()) OnChange(this, changed, FGatheredKind);
}

void TListView::SelectAll() {
  // Selecting all is ignored in single-select mode.
  if (FMultiSelect) SelectEvery(true);
}

void TListView::ClearSelection() { SelectEvery(false); }

TListItem* TListView::ItemFocused() const {
  if (!HandleAllocated()) {
    for (TListItem* i : FItems)
      if (i->FFocused) return i;
    return nullptr;
  }
  // The focused entry can differ from the selected one.
  const int i = ListView_GetNextItem(FHandle, -1, LVNI_FOCUSED);
  return i >= 0 && i < Count() ? FItems[size_t(i)] : nullptr;
}

void TListView::SetMultiSelect(bool v) {
  if (FMultiSelect == v) return;
  FMultiSelect = v;
  // These styles are fixed when the window is created, so a change recreates it. The entries'
  // states survive through DestroyWnd and CreateWnd.
  if (HandleAllocated()) RecreateWnd();
}
void TListView::SetShowColumnHeaders(bool v) {
  if (FShowColumnHeaders == v) return;
  FShowColumnHeaders = v;
  if (HandleAllocated()) RecreateWnd();
}
void TListView::SetHideSelection(bool v) {
  if (FHideSelection == v) return;
  FHideSelection = v;
  if (HandleAllocated()) RecreateWnd();
}
void TListView::SetRowSelect(bool v) {
  if (FRowSelect == v) return;
  FRowSelect = v;
  if (HandleAllocated()) RecreateWnd();
}
void TListView::SetColumnWidth(int v) {
  FColumnWidth = v;
  // Unlike the styles above, the width is changed in place.
  if (HandleAllocated()) ListView_SetColumnWidth(FHandle, 0, v);
}
void TListView::SetSmallImages(TImageList* v) {
  // Moving the free notification keeps Notification aware of only the image list in use.
  if (FSmallImages) FSmallImages->RemoveFreeNotification(this);
  FSmallImages = v;
  if (v) v->FreeNotification(this);
  if (HandleAllocated()) ListView_SetImageList(FHandle, v ? v->Handle() : nullptr, LVSIL_SMALL);
}

void TListView::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == opRemove && c == FSmallImages) FSmallImages = nullptr;
}

void TListView::WndProc(TMessage& m) {
  if (m.Msg == CN_NOTIFY) {
    const NMHDR* hdr = NotifyHeader(m);
    if (!hdr) return TWinControl::WndProc(m);
    if (hdr->code == LVN_ITEMCHANGED && !FQuiet && !IsDestroying()) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(m.LParam);
      // The change kind is state if the state changed, else image if the image changed, else text.
      const TItemChange change = (nm->uChanged & LVIF_STATE) ? ctState : (nm->uChanged & LVIF_IMAGE) ? ctImage : ctText;
      if (FGathering) {
        // Some systems report a change of every entry as one change of entry -1.
        if (!FGatheredAny && Count() > 0) {
          FGatheredAny = true;
          // The item index is clamped, so the -1 some systems report becomes the first entry.
          FGatheredChange = FItems[size_t(std::max(0, std::min(nm->iItem, Count() - 1)))];
          FGatheredKind = change;
        }
      } else if (nm->iItem >= 0 && nm->iItem < Count() && OnChange) {
        OnChange(this, FItems[size_t(nm->iItem)], change);
      }
    } else if (hdr->code == LVN_DELETEALLITEMS) {
      // Entries are let go by Delete and Clear, not per row of the control: no notification per row.
      m.Result = TRUE;
      return;
    } else if (hdr->code == NM_DBLCLK) {
      DblClick();
    }
    // Every other list notification is marked handled with 0.
    m.Result = 0;
    return;
  }
  if (m.Msg == WM_LBUTTONDBLCLK) {
    // The control reports the double click itself (NM_DBLCLK); let it run its own handling only.
    DefaultHandler(m);
    return;
  }
  TWinControl::WndProc(m);
}

void TListView::DefaultHandler(TMessage& m) {
  // The control changes the entries the user's key or click reaches one by one and reports each.
  if (HandleAllocated() && (IsMouseMessage(m.Msg) || m.Msg == WM_KEYDOWN || m.Msg == WM_CHAR))
    ChangesGathered([&] { TWinControl::DefaultHandler(m); });
  else
    TWinControl::DefaultHandler(m);
}

// ---- track bar ----

ORV_DEFINE_CLASS(TTrackBar, TWinControl, FactoryOf<TTrackBar>(),
                 {IntProp<TTrackBar>("Frequency", &TTrackBar::GetFrequency, &TTrackBar::SetFrequency),
                  IntProp<TTrackBar>("LineSize", &TTrackBar::GetLineSize, &TTrackBar::SetLineSize),
                  IntProp<TTrackBar>("Max", &TTrackBar::GetMax, &TTrackBar::SetMax),
                  IntProp<TTrackBar>("Min", &TTrackBar::GetMin, &TTrackBar::SetMin),
                  EnumProp<TTrackBar, TTrackBarOrientation>("Orientation", {"trHorizontal", "trVertical"},
                                                            &TTrackBar::GetOrientation, &TTrackBar::SetOrientation),
                  IntProp<TTrackBar>("PageSize", &TTrackBar::GetPageSize, &TTrackBar::SetPageSize),
                  IntProp<TTrackBar>("Position", &TTrackBar::GetPosition, &TTrackBar::SetPosition),
                  BoolProp<TTrackBar>("SliderVisible", &TTrackBar::GetSliderVisible, &TTrackBar::SetSliderVisible),
                  EnumProp<TTrackBar, TTickMark>("TickMarks", {"tmBottomRight", "tmTopLeft", "tmBoth"},
                                                 &TTrackBar::GetTickMarks, &TTrackBar::SetTickMarks),
                  EnumProp<TTrackBar, TTickStyle>("TickStyle", {"tsNone", "tsAuto", "tsManual"},
                                                  &TTrackBar::GetTickStyle, &TTrackBar::SetTickStyle),
                  EventProp("OnChange", &TTrackBar::OnChange)})

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
  // Defaults of a new track bar.
  FWidth = 150;
  FHeight = 45;
  FTabStop = true;
  FColor = clBtnFace;
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csSetCaption;
}

void TTrackBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, TRACKBAR_CLASSA);
  // Indexed by FTickMarks in the order of the enum's names: bottom/right, top/left, both.
  static const DWORD marks[] = {TBS_BOTTOM, TBS_TOP, TBS_BOTH};
  p.Style |= (FOrientation == trVertical ? TBS_VERT : TBS_HORZ) | marks[FTickMarks];
  if (FTickStyle == tsNone) p.Style |= TBS_NOTICKS;
  if (FTickStyle == tsAuto) p.Style |= TBS_AUTOTICKS;
  if (!FSliderVisible) p.Style |= TBS_NOTHUMB;
}

void TTrackBar::CreateWnd() {
  TWinControl::CreateWnd();
  MirrorToWindow();
}

void TTrackBar::MirrorToWindow() {
  if (!HandleAllocated()) return;
  // The range goes in without redrawing; the position is set last, with a redraw.
  SendMessageA(FHandle, TBM_SETRANGEMIN, FALSE, FMin);
  SendMessageA(FHandle, TBM_SETRANGEMAX, FALSE, FMax);
  SendMessageA(FHandle, TBM_SETLINESIZE, 0, FLineSize);
  SendMessageA(FHandle, TBM_SETPAGESIZE, 0, FPageSize);
  // The tick frequency matters only with automatic ticks.
  if (FTickStyle == tsAuto) SendMessageA(FHandle, TBM_SETTICFREQ, WPARAM(FFrequency), 0);
  SendMessageA(FHandle, TBM_SETPOS, TRUE, FPosition);
}

void TTrackBar::ApplyParams(int position, int min, int max) {
  // Only during loading are the values taken without clamping.
  if (IsLoading()) {
    // Layout values come in any order: take them as they are; Loaded brings them in line.
    FMin = min;
    FMax = max;
    FPosition = position;
    return;
  }
  // The position is clamped into the new range. With min 0 and max 10, position 15 becomes 10.
  position = std::max(min, std::min(position, max));
  bool moved = position != FPosition;
  bool ranged = min != FMin || max != FMax;
  FMin = min;
  FMax = max;
  FPosition = position;
  if (ranged || moved) MirrorToWindow();
  // OnChange fires only when the position moves; a range change alone stays silent.
  if (moved) Changed();
}

void TTrackBar::SetMin(int v) {
  // Outside loading, a minimum above the maximum is ignored. With FMax 10, SetMin(20) changes
  // nothing; SetRange can move both bounds at once.
  if (IsLoading() || v <= FMax) ApplyParams(FPosition, v, FMax);
}

void TTrackBar::SetMax(int v) {
  if (IsLoading() || v >= FMin) ApplyParams(FPosition, FMin, v);
}

void TTrackBar::SetRange(int min, int max) {
  if (min <= max) ApplyParams(FPosition, min, max);
}

void TTrackBar::SetPosition(int v) { ApplyParams(v, FMin, FMax); }

void TTrackBar::Loaded() {
  TWinControl::Loaded();
  // Loaded settles the values as they came from the layout: the maximum rises to the minimum, the
  // position is clamped, and no OnChange fires.
  if (FMax < FMin) FMax = FMin;
  FPosition = std::max(FMin, std::min(FPosition, FMax));
  MirrorToWindow();
}

void TTrackBar::SetFrequency(int v) {
  FFrequency = v;
  if (HandleAllocated() && FTickStyle == tsAuto) SendMessageA(FHandle, TBM_SETTICFREQ, WPARAM(v), 0);
}

void TTrackBar::SetLineSize(int v) {
  FLineSize = v;
  if (HandleAllocated()) SendMessageA(FHandle, TBM_SETLINESIZE, 0, v);
}

void TTrackBar::SetPageSize(int v) {
  FPageSize = v;
  if (HandleAllocated()) SendMessageA(FHandle, TBM_SETPAGESIZE, 0, v);
}

void TTrackBar::SetOrientation(TTrackBarOrientation v) {
  if (FOrientation == v) return;
  FOrientation = v;
  // Orientation, tick style, tick placement and slider visibility are creation styles, so the
  // window is recreated; CreateWnd copies the values back in.
  RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle v) {
  if (FTickStyle == v) return;
  FTickStyle = v;
  RecreateWnd();
}

void TTrackBar::SetTickMarks(TTickMark v) {
  if (FTickMarks == v) return;
  FTickMarks = v;
  RecreateWnd();
}

void TTrackBar::SetSliderVisible(bool v) {
  if (FSliderVisible == v) return;
  FSliderVisible = v;
  RecreateWnd();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL: {
      // The user moved the slider (drag, keys, click on the channel): take the window's position.
      int pos = int(SendMessageA(FHandle, TBM_GETPOS, 0, 0));
      ApplyParams(pos, FMin, FMax);
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      DefaultHandler(m);
      return;
  }
  TWinControl::WndProc(m);
}

// ---- tab sheet ----

// The sheet's and the page control's class infos name each other; this side names the page control's
// base class, so that neither has to be built while the other is being built.
static TPropInfo PageControlProp() {
  // The property's class is TWinControl, while the setter takes only a TPageControl. Null detaches
  // the sheet; any other class raises EPropertyError.
  TPropInfo p;
  p.Name = "PageControl";
  p.Kind = pkComponent;
  p.ObjectClass = &TWinControl::StaticClassInfo();
  p.GetObj = [](TObject* o) -> TObject* { return static_cast<TTabSheet*>(o)->GetPageControl(); };
  p.SetObj = [](TObject* o, TObject* v) {
    auto* pc = dynamic_cast<TPageControl*>(v);
    if (v && !pc) throw EPropertyError("PageControl must be a TPageControl");
    static_cast<TTabSheet*>(o)->SetPageControl(pc);
  };
  return p;
}

ORV_DEFINE_CLASS(TTabSheet, TWinControl, FactoryOf<TTabSheet>(),
                 {IntProp<TTabSheet>("ImageIndex", &TTabSheet::GetImageIndex, &TTabSheet::SetImageIndex),
                  PageControlProp(),
                  IntProp<TTabSheet>("PageIndex", &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex),
                  BoolProp<TTabSheet>("TabVisible", &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible),
                  EventProp("OnShow", &TTabSheet::OnShow),
                  EventProp("OnHide", &TTabSheet::OnHide)})

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  FWidth = 200;
  FHeight = 150;
  FColor = clBtnFace;
  FVisible = false;  // the page control shows its active page only
  FControlStyle = csAcceptsControls | csSetCaption | csClickEvents | csDoubleClicks;
}

TTabSheet::~TTabSheet() {
  // A sheet being destroyed leaves its page control, which may then pick a new active page.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style |= WS_CLIPCHILDREN;
}

void TTabSheet::SetParent(TWinControl* p) {
  TPageControl* pc = dynamic_cast<TPageControl*>(p);
  // The sheet leaves its old page control before being reparented, and joins the new one only
  // after. Reparenting to a control that is not a page control just leaves.
  if (FPageControl && FPageControl != pc) FPageControl->RemovePage(this);
  TWinControl::SetParent(p);
  if (pc && FPageControl != pc) pc->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* p) { SetParent(p); }

int TTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  // The position among all pages, hidden tabs included.
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int v) {
  if (FPageControl) FPageControl->MovePage(this, v);
}

int TTabSheet::TabIndex() const {
  // The position among visible tabs only. With pages A (tab shown), B (tab hidden) and C (tab
  // shown), C gives 1 and B gives -1.
  if (!FPageControl || !FTabVisible) return -1;
  int n = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return n;
    if (p->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool v) {
  if (FTabVisible == v) return;
  FTabVisible = v;
  // The page control rebuilds its tabs and may move the active page away from a hidden tab.
  if (FPageControl) FPageControl->TabVisibilityChanged(this);
}

void TTabSheet::SetImageIndex(int v) {
  FImageIndex = v;
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::SetText(const std::string& v) {
  TWinControl::SetText(v);
  if (FPageControl) FPageControl->UpdateTabs();
}

// ---- page control ----

ORV_DEFINE_CLASS(TPageControl, TWinControl, FactoryOf<TPageControl>(),
                 {RefProp<TPageControl, TTabSheet>("ActivePage", &TPageControl::GetActivePage, &TPageControl::SetActivePage),
                  IntProp<TPageControl>("ActivePageIndex", &TPageControl::GetActivePageIndex, &TPageControl::SetActivePageIndex),
                  EventProp("OnChange", &TPageControl::OnChange),
                  EventProp("OnChanging", &TPageControl::OnChanging)})

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FColor = clBtnFace;
  FControlStyle = csAcceptsControls | csDoubleClicks;
}

TPageControl::~TPageControl() {
  // The sheets are freed with the children; they need not tell us.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

void TPageControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, WC_TABCONTROLA);
  p.Style |= WS_CLIPCHILDREN | TCS_TABS;
}

void TPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateTabs();
}

int TPageControl::TabCount() const {
  return int(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->FTabVisible; }));
}

// Maps a tab position to its page, skipping hidden tabs. With A, B hidden and C, tab 1 is C.
TTabSheet* TPageControl::PageForTab(int tabIndex) const {
  if (tabIndex < 0) return nullptr;
  for (TTabSheet* p : FPages)
    if (p->FTabVisible && tabIndex-- == 0) return p;
  return nullptr;
}

void TPageControl::InsertPage(TTabSheet* p) {
  // New pages go last; the free notification tells each page when this control goes away.
  FPages.push_back(p);
  p->FPageControl = this;
  FreeNotification(p);
  UpdateTabs();
  Realign();
}

void TPageControl::RemovePage(TTabSheet* p) {
  auto it = std::find(FPages.begin(), FPages.end(), p);
  if (it == FPages.end()) return;
  if (FActivePage == p) {
    // The neighbour takes over, as when its tab is hidden.
    TTabSheet* next = FindNextPage(p, true, true);
    if (next == p) next = nullptr;
    FActivePage = nullptr;
    FPages.erase(it);
    p->FPageControl = nullptr;
    // While the control is being destroyed no new page is shown.
    if (!IsDestroying()) SetActivePage(next);
  } else {
    FPages.erase(it);
    p->FPageControl = nullptr;
  }
  if (!IsDestroying()) UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* p, int index) {
  auto it = std::find(FPages.begin(), FPages.end(), p);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // The index is clamped after removal. Moving one of three pages to 10 puts it at 2, last.
  index = std::max(0, std::min(index, int(FPages.size())));
  FPages.insert(FPages.begin() + index, p);
  UpdateTabs();
}

void TPageControl::TabVisibilityChanged(TTabSheet* p) {
  // Only the active page's tab being hidden moves the active page; during loading nothing moves.
  if (p == FActivePage && !p->FTabVisible && !IsLoading()) {
    // The tab that now stands at the hidden one's place, else the last tab; with no tab left the
    // page stays active without one.
    int place = 0;
    for (TTabSheet* q : FPages) {
      if (q == p) break;
      if (q->FTabVisible) ++place;
    }
    // place counts the visible tabs before the hidden one. With A, B, C all shown and C active,
    // hiding C gives place 2; no tab 2 is left, so the last tab, B, becomes active. Hiding A gives
    // B at place 0.
    TTabSheet* next = PageForTab(place);
    if (!next) next = PageForTab(TabCount() - 1);
    // The new page is only recorded here; UpdateTabs shows it through ShowActivePage, without
    // OnChanging or OnChange.
    if (next) FActivePage = next;
  }
  UpdateTabs();
  Realign();
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  FUpdatingTabs = true;
  // Every tab item is rebuilt from FPages in order, with hidden tabs left out.
  SendMessageA(FHandle, TCM_DELETEALLITEMS, 0, 0);
  int n = 0;
  for (TTabSheet* p : FPages) {
    if (!p->FTabVisible) continue;
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    std::string text = p->GetText();
    // A local copy gives the non-const text pointer the message structure needs.
    item.pszText = &text[0];
    item.iImage = p->FImageIndex;
    SendMessageA(FHandle, TCM_INSERTITEMA, WPARAM(n++), LPARAM(&item));
  }
  FUpdatingTabs = false;
  // Without tabs the system class would leave an empty tab row: we paint the frame ourselves then.
  if (TabCount() == 0)
    FControlState |= csCustomPaint;
  else
    FControlState &= ~unsigned(csCustomPaint);
  ShowActivePage();
  Realign();
  Invalidate();
}

void TPageControl::ShowActivePage() {
  if (IsLoading()) return;
  // With no active page, or one whose tab is hidden, -1 leaves no tab selected.
  if (HandleAllocated()) SendMessageA(FHandle, TCM_SETCURSEL, WPARAM(FActivePage ? FActivePage->TabIndex() : -1), 0);
  // Show the new page before hiding the old one, so the area never flashes empty.
  if (FActivePage && !FActivePage->GetVisible()) {
    FActivePage->SetVisible(true);
    FActivePage->BringToFront();
    if (FActivePage->OnShow) FActivePage->OnShow(FActivePage);
  }
  // Every other visible page is hidden, with its OnHide.
  for (TTabSheet* p : FPages)
    if (p != FActivePage && p->GetVisible()) {
      p->SetVisible(false);
      if (p->OnHide) p->OnHide(p);
    }
}

void TPageControl::SetActivePage(TTabSheet* p) {
  // A page of another page control is ignored.
  if (p && p->FPageControl != this) return;
  if (IsLoading()) {
    // During loading only the page is recorded; Loaded shows it.
    FActivePage = p;  // shown in Loaded
    return;
  }
  // The focus must not stay on a control that is about to be hidden.
  if (FActivePage && FActivePage != p)
    if (TCustomForm* f = GetParentForm(this))
      if (TWinControl* a = f->GetActiveControl())
        if (FActivePage->ContainsControl(a) && HandleAllocated() && a->Focused()) SetFocus();
  // SetActivePage raises neither OnChanging nor OnChange; SelectNextPage and the tab notifications
  // raise them around it.
  FActivePage = p;
  ShowActivePage();
}

int TPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

void TPageControl::SetActivePageIndex(int v) {
  // An index out of range leaves no page active.
  SetActivePage(v >= 0 && v < PageCount() ? FPages[size_t(v)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), current);
  // For a page that is not listed, forward starts at the last index so the first step lands on 0,
  // and backward starts at 0 so it lands on the last.
  int start = it == FPages.end() ? (goForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  for (int k = 0; k < n; ++k) {
    // With three pages, forward from index 2 wraps to 0. After n steps the search comes back to
    // the start, so a page that is the only match finds itself.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = FPages[size_t(i)];
    if (!checkTabVisible || p->FTabVisible) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
  TTabSheet* p = FindNextPage(FActivePage, goForward, true);
  // Turning pages asks OnChanging first, and raises OnChange only after the page has actually
  // changed.
  if (p && p != FActivePage && CanChange()) {
    SetActivePage(p);
    Change();
  }
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  if (!FActivePage) {
    // Like the designer's choice of the first page when the layout names none.
    if (!FPages.empty()) FActivePage = FPages.front();
  }
  UpdateTabs();
  ShowActivePage();
}

void TPageControl::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  // A freed active page leaves no active page behind; nothing else is shown here.
  if (op == opRemove && c == FActivePage) FActivePage = nullptr;
}

void TPageControl::AdjustClientRect(RECT& r) const {
  if (!HandleAllocated()) {
    // Without a window the tab row's height is estimated. A 100 by 100 rect becomes (4, 24, 96,
    // 96).
    InflateRect(&r, -4, -4);
    r.top += 20;
    return;
  }
  if (TabCount() == 0) {
    InflateRect(&r, -2, -2);  // no tab row: only the frame
    return;
  }
  // With tabs, the control itself reports the display area below its tab row.
  SendMessageA(FHandle, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
}

void TPageControl::AlignControls(TControl* control, RECT& r) {
  // Every page fills the display area, shown or not, so a page shows at its size the moment it becomes
  // active; other children follow the usual alignment.
  (void)control;
  for (TTabSheet* p : FPages) p->SetBounds(r.left, r.top, std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top)));
  TWinControl::AlignControls(control, r);
}

void TPageControl::PaintWindow(HDC dc) {
  if (TabCount() > 0) {
    TWinControl::PaintWindow(dc);
    return;
  }
  // The tab control would still draw its frame under an empty tab row; draw a frame round the whole.
  RECT r = GetClientRect();
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
}

void TPageControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: {
      const NMHDR* hdr = NotifyHeader(m);
      if (!hdr) break;
      if (hdr->code == TCN_SELCHANGING) {
        // Returning TRUE to TCN_SELCHANGING stops the control from switching tabs.
        m.Result = CanChange() ? FALSE : TRUE;
        return;
      }
      if (hdr->code == TCN_SELCHANGE) {
        // The selected tab index is mapped back to a page, skipping hidden tabs.
        TTabSheet* p = PageForTab(int(SendMessageA(FHandle, TCM_GETCURSEL, 0, 0)));
        if (p && p != FActivePage) {
          SetActivePage(p);
          Change();
        }
        m.Result = 0;
        return;
      }
      break;
    }
    case WM_SIZE:
      TWinControl::WndProc(m);
      // Pages follow the new size at once, since AlignControls sizes every page.
      Realign();
      return;
    case CM_DIALOGKEY:
      // Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on the tabs or inside a page.
      if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
          (::GetFocus() == FHandle || IsChild(FHandle, ::GetFocus()))) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        m.Result = 1;
        return;
      }
      break;
  }
  TWinControl::WndProc(m);
}

// ---- animation ----

ORV_DEFINE_CLASS(TAnimate, TWinControl, FactoryOf<TAnimate>(),
                 {BoolProp<TAnimate>("Active", &TAnimate::GetActive, &TAnimate::SetActive),
                  BoolProp<TAnimate>("Center", &TAnimate::GetCenter, &TAnimate::SetCenter),
                  StrProp<TAnimate>("FileName", &TAnimate::GetFileName, &TAnimate::SetFileName),
                  IntProp<TAnimate>("Repetitions", &TAnimate::GetRepetitions, &TAnimate::SetRepetitions),
                  StrProp<TAnimate>("ResName", &TAnimate::GetResName, &TAnimate::SetResName),
                  IntProp<TAnimate>("StartFrame", &TAnimate::GetStartFrame, &TAnimate::SetStartFrame),
                  IntProp<TAnimate>("StopFrame", &TAnimate::GetStopFrame, &TAnimate::SetStopFrame),
                  BoolProp<TAnimate>("Transparent", &TAnimate::GetTransparent, &TAnimate::SetTransparent),
                  EventProp("OnStart", &TAnimate::OnStart), EventProp("OnStop", &TAnimate::OnStop)})

TAnimate::TAnimate(TComponent* owner) : TWinControl(owner) {
  // Defaults of a new animation control.
  FWidth = 100;
  FHeight = 80;
  FColor = clBtnFace;
}

void TAnimate::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, ANIMATE_CLASSA);
  if (FCenter) p.Style |= ACS_CENTER;
  if (FTransparent) p.Style |= ACS_TRANSPARENT;
}

void TAnimate::CreateWnd() {
  TWinControl::CreateWnd();
  OpenClip();
  if (FActive) Play(FStartFrame, FStopFrame, FRepetitions);
}

void TAnimate::OpenClip() {
  if (!HandleAllocated()) return;
  const bool wasActive = FActive;
  FActive = false;
  // Opening with no name closes the current clip. The flag is cleared first so a stopped clip does
  // not count as playing.
  SendMessageA(FHandle, ACM_OPENA, 0, 0);  // closes any clip
  FOpened = false;
  // A resource name wins over a file name. The resource comes from FResHandle, or else from the
  // program's own module.
  if (!FResName.empty())
    FOpened = SendMessageA(FHandle, ACM_OPENA, WPARAM(FResHandle ? FResHandle : GetModuleHandleA(nullptr)),
                           LPARAM(FResName.c_str())) != 0;
  else if (!FFileName.empty())
    FOpened = SendMessageA(FHandle, ACM_OPENA, 0, LPARAM(FFileName.c_str())) != 0;
  // Reopening stops the play without starting it again; OnStop tells the owner.
  if (wasActive && OnStop) OnStop(this);
}

void TAnimate::SetResName(const std::string& v) {
  FResName = v;
  OpenClip();
}

void TAnimate::SetResHandle(HINSTANCE v) {
  FResHandle = v;
  OpenClip();
}

void TAnimate::SetFileName(const std::string& v) {
  FFileName = v;
  OpenClip();
}

void TAnimate::SetCenter(bool v) {
  if (FCenter == v) return;
  FCenter = v;
  RecreateWnd();
}

void TAnimate::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  RecreateWnd();
}

void TAnimate::SetActive(bool v) {
  if (v)
    Play(FStartFrame, FStopFrame, FRepetitions);
  else
    Stop();
}

void TAnimate::Play(int fromFrame, int toFrame, int count) {
  // The arguments are kept so that CreateWnd can start the same play when the window appears.
  FStartFrame = fromFrame;
  FStopFrame = toFrame;
  FRepetitions = count;
  if (!HandleAllocated()) {
    FActive = true;  // starts when the window is created
    return;
  }
  // The control counts 0 and -1 alike as "for ever"; the frame numbers are 16 bits, -1 the last.
  const LPARAM range = MAKELPARAM(WORD(fromFrame), WORD(toFrame < 0 ? 0xFFFF : toFrame));
  // Count 0 or less plays for ever. Without an open clip, or when the control refuses, the play
  // stops being active, without OnStop.
  if (!FOpened || !SendMessageA(FHandle, ACM_PLAY, WPARAM(count > 0 ? count : -1), range)) {
    FActive = false;
    return;
  }
  // OnStart fires only on the change from stopped to playing, not on a replay while playing.
  if (!FActive) {
    FActive = true;
    if (OnStart) OnStart(this);
  }
}

void TAnimate::Stop() {
  // ACM_STOP is sent even when not active, but OnStop fires only on an actual stop.
  if (HandleAllocated()) SendMessageA(FHandle, ACM_STOP, 0, 0);
  if (!FActive) return;
  FActive = false;
  if (OnStop) OnStop(this);
}

void TAnimate::Seek(int frame) {
  Stop();
  // Playing from the frame to the same frame, once, shows that single frame.
  if (HandleAllocated() && FOpened) SendMessageA(FHandle, ACM_PLAY, 1, MAKELPARAM(WORD(frame), WORD(frame)));
}

void TAnimate::Reset() { Seek(0); }

void TAnimate::WndProc(TMessage& m) {
  // The control reports the end of a finite play through its parent (reflected here).
  if (m.Msg == CN_COMMAND) {
    if (HIWORD(m.WParam) == ACN_STOP && FActive) {
      FActive = false;
      if (OnStop) OnStop(this);
    }
    // Every other reflected command is swallowed.
    return;
  }
  TWinControl::WndProc(m);
}

// ---- tool bar ----

TCustomDrawState CustomDrawStateOf(UINT s) {
  // Each CDIS_ bit of the draw item state maps to its cds flag; bits without a counterpart are
  // dropped.
  TCustomDrawState state = 0;
  const std::pair<UINT, TCustomDrawStateFlag> map[] = {
      {CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed},   {CDIS_DISABLED, cdsDisabled},
      {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused},   {CDIS_DEFAULT, cdsDefault},
      {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked},   {CDIS_INDETERMINATE, cdsIndeterminate}};
  for (const auto& m : map)
    if (s & m.first) state |= m.second;
  return state;
}

namespace {
const std::vector<std::string>& ToolButtonStyleNames() {
  static const std::vector<std::string> names = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"};
  return names;
}
}  // namespace

ORV_DEFINE_CLASS(TToolButton, TControl, FactoryOf<TToolButton>(),
                 {EnumProp<TToolButton, TToolButtonStyle>("Style", ToolButtonStyleNames(), &TToolButton::GetStyle,
                                                          &TToolButton::SetStyle),
                  IntProp<TToolButton>("ImageIndex", &TToolButton::GetImageIndex, &TToolButton::SetImageIndex),
                  BoolProp<TToolButton>("Down", &TToolButton::GetDown, &TToolButton::SetDown),
                  RefProp<TToolButton, TMenuItem>("MenuItem", &TToolButton::GetMenuItem, &TToolButton::SetMenuItem),
                  RefProp<TToolButton, TPopupMenu>("DropdownMenu", &TToolButton::GetDropdownMenu,
                                                   &TToolButton::SetDropdownMenu)})

TToolButton::TToolButton(TComponent* owner) : TControl(owner) {
  // One counter serves every tool button in the program. The first button gets 1, and the ids run
  // 1..0xFFF0, then start again at 1.
  static UINT next = 0;
  FCommand = 1 + next++ % 0xFFF0;  // a WORD: what the system control reports in WM_COMMAND
  FWidth = 23;
  FHeight = 22;
}

TToolButton::~TToolButton() {
  // A destroyed button leaves its bar, which rebuilds its system buttons.
  if (FToolBar) FToolBar->RemoveButton(this);
  if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
}

int TToolButton::Index() const {
  if (!FToolBar) return -1;
  auto& b = FToolBar->FButtons;
  return int(std::find(b.begin(), b.end(), this) - b.begin());
}

void TToolButton::SetParent(TWinControl* p) {
  auto* bar = dynamic_cast<TToolBar*>(p);
  // Same pattern as the tab sheet: leave the old bar before reparenting, and join the new one
  // after.
  if (FToolBar && FToolBar != bar) FToolBar->RemoveButton(this);
  TControl::SetParent(p);
  if (bar && FToolBar != bar) bar->InsertButton(this);
}

void TToolButton::Changed() {
  // Any change rebuilds every system button of the bar.
  if (FToolBar) FToolBar->RebuildButtons();
}

void TToolButton::SetStyle(TToolButtonStyle v) {
  FStyle = v;
  Changed();
}

void TToolButton::SetImageIndex(int v) {
  FImageIndex = v;
  Changed();
}

bool TToolButton::GetDown() const {
  // While the bar's window stands, the system control holds the checked state; FDown is only the
  // copy kept between windows.
  if (FToolBar && FToolBar->HandleAllocated())
    return SendMessageA(FToolBar->FHandle, TB_ISBUTTONCHECKED, FCommand, 0) != 0;
  return FDown;
}

void TToolButton::SetDown(bool v) {
  FDown = v;
  if (FToolBar && FToolBar->HandleAllocated()) SendMessageA(FToolBar->FHandle, TB_CHECKBUTTON, FCommand, MAKELONG(v, 0));
}

void TToolButton::SetMenuItem(TMenuItem* v) {
  if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
  FMenuItem = v;
  if (v) {
    v->FreeNotification(this);
    // The menu item's caption and enabled state are copied once, when the item is assigned.
    FText = v->ShownCaption();
    FEnabled = v->ShownEnabled();
  }
  Changed();
}

void TToolButton::SetDropdownMenu(TPopupMenu* v) {
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = v;
  if (v) v->FreeNotification(this);
}

void TToolButton::Notification(TComponent* c, TOperation op) {
  TControl::Notification(c, op);
  if (op != opRemove) return;
  if (c == FMenuItem) FMenuItem = nullptr;
  if (c == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::SetText(const std::string& v) {
  TControl::SetText(v);
  Changed();
}

void TToolButton::SetEnabled(bool v) {
  TControl::SetEnabled(v);
  Changed();
}

void TToolButton::SetVisible(bool v) {
  TControl::SetVisible(v);
  Changed();
}

void TToolButton::WndProc(TMessage& m) {
  // The mouse belongs to the bar's system control: the button is never the control under it.
  if (m.Msg == CM_HITTEST) {
    m.Result = HTNOWHERE;
    return;
  }
  TControl::WndProc(m);
}

void TToolButton::Click() {
  // A menu item with subitems opens them as a drop-down instead of clicking itself.
  if (FMenuItem && FMenuItem->Count() > 0) {
    DropDown();
    return;
  }
  if (FMenuItem) {
    if (FMenuItem->ShownEnabled()) FMenuItem->Click();
    return;
  }
  TControl::Click();
}

bool TToolButton::DropDown() {
  if (!FToolBar || !FToolBar->HandleAllocated()) return false;
  // Without a window, a drop-down menu or subitems there is nothing to show, and the result is
  // false.
  if (!FDropdownMenu && (!FMenuItem || FMenuItem->Count() == 0)) return false;
  const HWND bar = FToolBar->FHandle;
  const UINT command = FCommand;  // the chosen item's handler may free the button
  RECT r{};
  SendMessageA(bar, TB_GETRECT, FCommand, LPARAM(&r));
  // The menu opens at the button's lower left corner, in screen coordinates.
  POINT p{r.left, r.bottom};
  ::ClientToScreen(bar, &p);
  // The button shows pressed while its menu is open.
  SendMessageA(bar, TB_PRESSBUTTON, FCommand, MAKELONG(TRUE, 0));
  if (FDropdownMenu) {
    FDropdownMenu->PopupComponent = this;
    FDropdownMenu->Popup(p.x, p.y);
  } else if (TMenuItem* chosen = TrackMenuItems(FMenuItem, p.x, p.y)) {
    if (chosen->ShownEnabled()) chosen->Click();
  }
  // The handler may have destroyed the bar, so the saved handle is checked and the saved command
  // used.
  if (IsWindow(bar)) SendMessageA(bar, TB_PRESSBUTTON, command, MAKELONG(FALSE, 0));
  return true;
}

ORV_DEFINE_CLASS(TToolBar, TWinControl, FactoryOf<TToolBar>(),
                 {BoolProp<TToolBar>("Flat", &TToolBar::GetFlat, &TToolBar::SetFlat),
                  BoolProp<TToolBar>("ShowCaptions", &TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions),
                  IntProp<TToolBar>("ButtonWidth", &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth),
                  IntProp<TToolBar>("ButtonHeight", &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight),
                  RefProp<TToolBar, TImageList>("Images", &TToolBar::GetImages, &TToolBar::SetImages),
                  RefProp<TToolBar, TMenu>("Menu", &TToolBar::GetMenu, &TToolBar::SetMenu),
                  EventProp("OnCustomDraw", &TToolBar::OnCustomDraw),
                  EventProp("OnCustomDrawButton", &TToolBar::OnCustomDrawButton)})

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner), FCanvas(new TControlCanvas(this)) {
  // Defaults of a new tool bar, which aligns to the top.
  FWidth = 150;
  FHeight = 29;
  FAlign = alTop;
  FColor = clBtnFace;
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks;
}

TToolBar::~TToolBar() {
  // Clearing each button's back link keeps their destructors from calling RemoveButton on this
  // bar.
  for (TToolButton* b : FButtons) b->FToolBar = nullptr;
  FButtons.clear();
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FMenu) FMenu->RemoveFreeNotification(this);
  delete FCanvas;
}

void TToolBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  CreateSubClass(p, TOOLBARCLASSNAMEA);
  // The bar keeps the bounds it is given; the class library places it.
  p.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | (FFlat ? TBSTYLE_FLAT : 0);
}

void TToolBar::CreateWnd() {
  TWinControl::CreateWnd();
  // The structure size must be set before any buttons are added. The extended style draws a
  // separate arrow on drop-down buttons.
  SendMessageA(FHandle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(FHandle, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  RebuildButtons();
}

void TToolBar::Loaded() {
  TWinControl::Loaded();
  RebuildButtons();
}

void TToolBar::DoSetBounds(int l, int t, int w, int h) {
  TWinControl::DoSetBounds(l, t, w, h);
  // The button components' bounds follow the system buttons after every move or resize of the bar.
  UpdateButtonBounds();
}

void TToolBar::SetFlat(bool v) {
  if (FFlat == v) return;
  FFlat = v;
  if (HandleAllocated()) {
    const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    // The flat look is switched in place, without recreating the window.
    SetWindowLongA(FHandle, GWL_STYLE, v ? style | TBSTYLE_FLAT : style & ~TBSTYLE_FLAT);
    InvalidateRect(FHandle, nullptr, TRUE);
  }
}

void TToolBar::SetShowCaptions(bool v) {
  FShowCaptions = v;
  RebuildButtons();
}

void TToolBar::SetButtonWidth(int v) {
  FButtonWidth = v;
  RebuildButtons();
}

void TToolBar::SetButtonHeight(int v) {
  FButtonHeight = v;
  RebuildButtons();
}

void TToolBar::SetImages(TImageList* v) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = v;
  if (v) v->FreeNotification(this);
  RebuildButtons();
}

// One button per top-level item of the menu, in place of the ones made for the menu before.
void TToolBar::SetMenu(TMenu* v) {
  if (FMenu) FMenu->RemoveFreeNotification(this);
  const std::vector<TToolButton*> old = FMenuButtons;
  FMenuButtons.clear();
  // Only buttons made for the previous menu are freed; other buttons stay.
  for (TToolButton* b : old) b->Free();
  FMenu = v;
  if (!v) return;
  v->FreeNotification(this);
  FRebuilding = true;  // one rebuild at the end
  for (int i = 0; i < v->Items()->Count(); ++i) {
    auto* b = new TToolButton(this);
    // SetParent adds the button through InsertButton. The FRebuilding flag makes that call, and
    // SetMenuItem's rebuild, return early.
    b->SetParent(this);
    b->SetMenuItem(v->Items()->Items(i));
    FMenuButtons.push_back(b);
  }
  FRebuilding = false;
  RebuildButtons();
}

void TToolBar::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op != opRemove) return;
  if (c == FImages) {
    FImages = nullptr;
    RebuildButtons();
  }
  if (c == FMenu) FMenu = nullptr;
  // A freed component that is one of the menu buttons leaves that list.
  FMenuButtons.erase(std::remove(FMenuButtons.begin(), FMenuButtons.end(), c), FMenuButtons.end());
}

void TToolBar::InsertButton(TToolButton* b) {
  b->FToolBar = this;
  FButtons.push_back(b);
  RebuildButtons();
}

void TToolBar::RemoveButton(TToolButton* b) {
  b->FToolBar = nullptr;
  FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), b), FButtons.end());
  FMenuButtons.erase(std::remove(FMenuButtons.begin(), FMenuButtons.end(), b), FMenuButtons.end());
  RebuildButtons();
}

TToolButton* TToolBar::ButtonByCommand(UINT command) const {
  for (TToolButton* b : FButtons)
    if (b->FCommand == command) return b;
  return nullptr;
}

void TToolBar::RebuildButtons() {
  // While rebuilding, loading or being destroyed, a call does nothing; every change made meanwhile
  // shows at the next full rebuild.
  if (!HandleAllocated() || FRebuilding || IsLoading() || IsDestroying()) return;
  FRebuilding = true;
  // The checked states live in the system control while it stands.
  for (TToolButton* b : FButtons)
    if (SendMessageA(FHandle, TB_COMMANDTOINDEX, b->FCommand, 0) >= 0)
      b->FDown = SendMessageA(FHandle, TB_ISBUTTONCHECKED, b->FCommand, 0) != 0;
  while (SendMessageA(FHandle, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(FHandle, TB_DELETEBUTTON, 0, 0);
  SendMessageA(FHandle, TB_SETIMAGELIST, 0, LPARAM(FImages ? FImages->Handle() : nullptr));
  SendMessageA(FHandle, TB_SETBUTTONSIZE, 0, MAKELONG(FButtonWidth, FButtonHeight));
  // The texts stay alive in this vector while TB_ADDBUTTONS runs.
  std::vector<std::string> texts;
  texts.reserve(FButtons.size());
  for (TToolButton* b : FButtons) texts.push_back(b->FText);
  std::vector<TBBUTTON> buttons;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    TToolButton* b = FButtons[i];
    TBBUTTON tb{};
    tb.idCommand = int(b->FCommand);
    const bool separator = b->FStyle == tbsSeparator || b->FStyle == tbsDivider;
    // For a separator iBitmap is its width; without an image list no image is drawn.
    tb.iBitmap = separator ? b->FWidth : (FImages ? b->FImageIndex : I_IMAGENONE);
    tb.fsStyle = BYTE(separator                   ? BTNS_SEP
                      : b->FStyle == tbsCheck     ? BTNS_CHECK
                      : b->FStyle == tbsDropDown  ? BTNS_DROPDOWN
                                                  : BTNS_BUTTON);
    tb.fsState = BYTE((b->FEnabled ? TBSTATE_ENABLED : 0) | (b->FDown ? TBSTATE_CHECKED : 0) |
                      (b->FVisible ? 0 : TBSTATE_HIDDEN));
    // -1 means the button has no text, both for separators and when captions are off.
    tb.iString = FShowCaptions && !separator ? INT_PTR(texts[i].c_str()) : -1;
    buttons.push_back(tb);
  }
  if (!buttons.empty()) SendMessageA(FHandle, TB_ADDBUTTONSA, buttons.size(), LPARAM(buttons.data()));
  FRebuilding = false;
  // After the rebuild, each button component takes the rect the system button got.
  UpdateButtonBounds();
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TToolBar::UpdateButtonBounds() {
  if (!HandleAllocated()) return;
  for (TToolButton* b : FButtons) {
    RECT r{};
    // A command the control does not know leaves that button's bounds as they were.
    if (!SendMessageA(FHandle, TB_GETRECT, b->FCommand, LPARAM(&r))) continue;
    b->FLeft = r.left;
    b->FTop = r.top;
    b->FWidth = r.right - r.left;
    b->FHeight = r.bottom - r.top;
  }
}

LRESULT TToolBar::CustomDraw(NMTBCUSTOMDRAW& cd) {
  switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      // Per-button notifications are asked for only when a button handler is set.
      const LRESULT items = OnCustomDrawButton ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      if (!OnCustomDraw) return items;
      bool defaultDraw = true;
      FCanvas->PaintOn(cd.nmcd.hdc, FFont, [&] { OnCustomDraw(this, GetClientRect(), defaultDraw); });
      // OnCustomDraw may clear defaultDraw to make the control skip its own drawing of the bar.
      return defaultDraw ? items : CDRF_SKIPDEFAULT;
    }
    case CDDS_ITEMPREPAINT: {
      TToolButton* b = ButtonByCommand(UINT(cd.nmcd.dwItemSpec));
      if (!b || !OnCustomDrawButton) return CDRF_DODEFAULT;
      bool defaultDraw = true;
      FCanvas->PaintOn(cd.nmcd.hdc, FFont, [&] {
        OnCustomDrawButton(this, b, CustomDrawStateOf(cd.nmcd.uItemState), defaultDraw);
        // The colour the handler left in the canvas font becomes the button's text colour.
        cd.clrText = ColorToRGB(FCanvas->Font()->GetColor());
      });
      // The handler owns the button's background: the bar adds only the image and the text.
      return defaultDraw ? TBCDRF_NOBACKGROUND | TBCDRF_NOEDGES : CDRF_SKIPDEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

void TToolBar::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY:
      if (const NMHDR* h = NotifyHeader(m)) {
        if (h->code == NM_CUSTOMDRAW) {
          m.Result = CustomDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(m.LParam));
          return;
        }
        if (h->code == TBN_DROPDOWN) {
          const auto* n = reinterpret_cast<const NMTOOLBARA*>(m.LParam);
          if (TToolButton* b = ButtonByCommand(UINT(n->iItem))) b->DropDown();
          // TBDDRET_DEFAULT tells the control the drop-down was handled.
          m.Result = TBDDRET_DEFAULT;
          return;
        }
      }
      break;
    case CN_COMMAND:
      if (TToolButton* b = ButtonByCommand(LOWORD(m.WParam))) {
        // A check button's FDown is refreshed before Click, so the handler sees the new state.
        if (b->FStyle == tbsCheck) b->FDown = SendMessageA(FHandle, TB_ISBUTTONCHECKED, b->FCommand, 0) != 0;
        b->Click();
        m.Result = 0;
        return;
      }
      break;
    case WM_SIZE:
      TWinControl::WndProc(m);
      // A resize moves the system buttons, so the component bounds are read again.
      UpdateButtonBounds();
      return;
  }
  TWinControl::WndProc(m);
}
