#include "trayicons/list_order.h"

#include "platform/text_services.h"
#include "trayicons/list_text.h"
#include "trayicons/tray_icon_state.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// An ANSI text as UTF-16; a text that does not convert keeps its bytes as units.
std::u16string WideText(const std::string& text) {
    if (text.empty()) return std::u16string();
    std::u16string wide(text.size(), u'\0');
    const int units = textsvc::MultiByteToWide(textsvc::CodePageAnsi, 0, text.data(), int(text.size()), &wide[0],
                                               int(wide.size()));
    if (units <= 0) {
        std::u16string bytes;
        for (unsigned char byte : text) bytes.push_back(byte);
        return bytes;
    }
    wide.resize(size_t(units));
    return wide;
}

}  // namespace

void ListOrder::ClickColumn(int column) {
    if (column == column_) {
        descending_ = !descending_;
    } else {
        column_ = column;
        descending_ = false;
    }
}

void ListOrder::SortBy(int column, bool descending) {
    column_ = column;
    descending_ = descending;
}

void ListOrder::Arrange(const TrayIconStateTable& table) {
    const size_t count = table.Count();
    const bool tableOrder = column_ == ColumnIcon || column_ == ColumnIdentity;
    if (tableOrder && !descending_) {
        records_.clear();
        rows_.clear();
        return;
    }
    records_.resize(count);
    std::iota(records_.begin(), records_.end(), 0u);
    if (tableOrder) {
        std::reverse(records_.begin(), records_.end());
    } else if (column_ == ColumnState) {
        // Shown first; reversed, hidden first. Either way the table's order within.
        const bool hiddenFirst = descending_;
        std::stable_partition(records_.begin(), records_.end(), [&](uint32_t i) {
            return (table[i].bShow == 0) == hiddenFirst;
        });
    } else {
        // The text as the cell shows it, in the system's wide text once per
        // record, ordered as the system orders file names.
        std::vector<std::u16string> keys(count);
        for (size_t i = 0; i < count; ++i) {
            const std::string& text = column_ == ColumnPath ? table[i].path : table[i].tips;
            keys[i] = WideText(column_ == ColumnPath ? text : OneLineText(text));
        }
        const bool descending = descending_;
        std::stable_sort(records_.begin(), records_.end(), [&](uint32_t a, uint32_t b) {
            return descending ? textsvc::CompareLogical(keys[b], keys[a]) < 0
                              : textsvc::CompareLogical(keys[a], keys[b]) < 0;
        });
    }
    rows_.resize(count);
    for (size_t row = 0; row < count; ++row) rows_[records_[row]] = uint32_t(row);
}
