// The one shape of a choice or a plan that can fail: a value, or the whole
// reason there is none, worded for the user.
#pragma once
#include <optional>
#include <string>
#include <utility>

template <typename T>
struct Result {
    std::optional<T> value;
    std::string failure; // empty when there is a value

    bool ok() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

template <typename T>
Result<T> succeeded(T value) {
    return Result<T>{std::move(value), {}};
}

template <typename T>
Result<T> failed(std::string failure) {
    return Result<T>{std::nullopt, std::move(failure)};
}
