#pragma once
// WebView2 reports completions and events through one-method COM interfaces
// (Invoke). `handler<Interface>(function)` makes such an object from a
// function with Invoke's parameters; the object owns the function and lives
// as long as the engine holds it.

#include "webview2.h"

#include <atomic>
#include <functional>
#include <utility>

namespace ombrix::windows {

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)>
class Handler;

template <typename Interface, typename... Args>
class Handler<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(Args...)> invoke) : invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_(args...); }

 private:
  std::function<HRESULT(Args...)> invoke_;
  std::atomic<ULONG> references_{1};
};

template <typename Interface, typename Function>
ComPtr<Interface> handler(Function function) {
  ComPtr<Interface> object;
  object.Attach(new Handler<Interface>(std::move(function)));
  return object;
}

}  // namespace ombrix::windows
