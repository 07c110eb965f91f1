#pragma once
// COM objects of the program's own, counted and asked for their interfaces
// as COM requires, and the one-method handlers through which WebView2
// reports completions and events: `handler<Interface>(function)` makes one
// from a function with Invoke's parameters. The engine holds them as long as
// it needs them.

#include "webview2.h"

#include <atomic>
#include <functional>
#include <tuple>
#include <utility>

namespace ombrix::windows {

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (id == __uuidof(IUnknown)) *object = static_cast<IUnknown*>(static_cast<First*>(this));
    ((id == __uuidof(Interfaces) ? void(*object = static_cast<Interfaces*>(this)) : void()), ...);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // IUnknown through the first interface, as COM's identity rule asks.
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  std::atomic<ULONG> references_{1};
};

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)>
class Handler;

template <typename Interface, typename... Args>
class Handler<Interface, HRESULT (Interface::*)(Args...)> final : public ComObject<Interface> {
 public:
  explicit Handler(std::function<HRESULT(Args...)> invoke) : invoke_(std::move(invoke)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_(args...); }

 private:
  std::function<HRESULT(Args...)> invoke_;
};

// Created with one reference, which the returned pointer takes over.
template <typename Interface, typename Object>
ComPtr<Interface> take_object(Object* object) {
  ComPtr<Interface> pointer;
  pointer.Attach(object);
  return pointer;
}

template <typename Interface, typename Function>
ComPtr<Interface> handler(Function function) {
  return take_object<Interface>(new Handler<Interface>(std::move(function)));
}

}  // namespace ombrix::windows
