// JsonWrapper<T>: the one-member record {"m_Data": [...]} that carries a list of records as a JSON document.
#pragma once

#include <utility>
#include <vector>

namespace bf {

template <class T>
struct JsonWrapper {
    std::vector<T> m_Data;

    const std::vector<T>& Data() const { return m_Data; }
    void SetData(std::vector<T> data) { m_Data = std::move(data); }
    void Add(T item) { m_Data.push_back(std::move(item)); }
    std::vector<T> ToArray() const { return m_Data; }
};

}  // namespace bf
