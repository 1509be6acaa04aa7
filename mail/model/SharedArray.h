#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Element-wise operations on arrays of shared model objects (pairs, attachments).
namespace SharedArray {

template <typename T>
std::vector<std::shared_ptr<T>> Clone(const std::vector<std::shared_ptr<T>>& items) {
    std::vector<std::shared_ptr<T>> result;
    result.reserve(items.size());
    for (const std::shared_ptr<T>& item : items)
        result.push_back(item->Clone());
    return result;
}

template <typename T>
bool Equal(const std::vector<std::shared_ptr<T>>& left, const std::vector<std::shared_ptr<T>>& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a->Equal(*b); });
}

// The shorter array first; for equal lengths the first non-zero compareItems(left[i], right[i]), as -1 or 1.
template <typename T, typename F>
int Compare(const std::vector<std::shared_ptr<T>>& left, const std::vector<std::shared_ptr<T>>& right,
            F compareItems) {
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    for (size_t i = 0; i < left.size(); ++i)
        if (const int result = compareItems(*left[i], *right[i]); result != 0)
            return result < 0 ? -1 : 1;
    return 0;
}

}  // namespace SharedArray
