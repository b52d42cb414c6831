#pragma once
// The developer's memory display: one row a figure and the counts of the
// icon caches, refreshed after each run while VELK runs with /DBG=MEM.

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "system/memoryfigures.h"

class TMemDbgForm : public TForm {
public:
    explicit TMemDbgForm(HWND owner);
    // Every value refreshed; a hidden window is shown without taking the
    // activation.
    void ShowFigures(const TMemoryDisplay& figures);

    // label and value of row i (the two icon lines follow the rows, with
    // empty values).
    std::string Label(int i) const { return labels_.at(static_cast<std::size_t>(i))->Text(); }
    std::string Value(int i) const { return values_.at(static_cast<std::size_t>(i))->Text(); }
    int RowCount() const { return static_cast<int>(labels_.size()); }

private:
    void Layout(int rows);
    std::vector<std::unique_ptr<TLabel>> labels_, values_;
};

constexpr const char* kMemDbgFormClass = "TMemDbgForm";
