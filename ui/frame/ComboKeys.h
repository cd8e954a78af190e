#pragma once
// Moving is not choosing: the arrow keys of a closed combo box go to a handler
// that moves what the field shows, instead of the combo's own handling, which
// chooses each entry it passes.
#include <QComboBox>

#include <functional>
#include <optional>

// browse gets Up, Down, Page Up and Page Down (without Alt or Ctrl: Alt+Down
// still opens the list) and answers whether it took the key.
void InstallComboBrowsing(QComboBox& combo, std::function<bool(int nKey)> browse);

// The entry a moving key goes to from nAt among nCount entries (nAt -1: none
// shown yet); none for the other keys.
std::optional<int> ComboBrowseTarget(int nKey, int nAt, int nCount);
