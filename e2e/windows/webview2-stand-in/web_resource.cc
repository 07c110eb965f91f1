#include "web_resource.h"

#include <algorithm>
#include <optional>

namespace stand_in {
namespace {

bool same_name(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring_view trim(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\r')) text.remove_suffix(1);
  return text;
}

std::string read_all(IStream* stream) {
  std::string bytes;
  if (stream == nullptr) return bytes;
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char buffer[65536];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// The response's headers as the records carry them.
std::string header_record(ICoreWebView2WebResourceResponse* response) {
  ComPtr<ICoreWebView2HttpResponseHeaders> headers;
  if (FAILED(response->get_Headers(&headers)) || !headers) return "{}";
  return static_cast<ResponseHeaders*>(headers.Get())->describe();
}

}  // namespace

ResponseHeaders::ResponseHeaders(std::wstring_view lines) {
  while (!lines.empty()) {
    const auto end = lines.find(L'\n');
    const std::wstring_view line = lines.substr(0, end);
    lines = end == std::wstring_view::npos ? std::wstring_view() : lines.substr(end + 1);
    const auto colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    headers_.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  record_call("ICoreWebView2HttpResponseHeaders.AppendHeader", name, value);
  if (name == nullptr || value == nullptr) return E_INVALIDARG;
  headers_.emplace_back(name, value);
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* contains) {
  if (name == nullptr) return E_INVALIDARG;
  const bool found = std::ranges::any_of(headers_, [&](const auto& header) { return same_name(header.first, name); });
  return give<BOOL>(found, contains);
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  if (name == nullptr) return E_INVALIDARG;
  for (const auto& header : headers_)
    if (same_name(header.first, name)) return give_text(header.second, value);
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

std::string ResponseHeaders::describe() const {
  std::string out = "{";
  for (const auto& [name, value] : headers_) {
    if (out.size() > 1) out += ",";
    out += json_text(to_utf8(name)) + ":" + json_text(to_utf8(value));
  }
  return out + "}";
}

HRESULT Response::put_Content(IStream* content) {
  record_call("ICoreWebView2WebResourceResponse.put_Content", content);
  content_ = content;
  return S_OK;
}

HRESULT Response::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  return give(ComPtr<ICoreWebView2HttpResponseHeaders>(headers_), headers);
}

HRESULT Response::put_StatusCode(int status) {
  record_call("ICoreWebView2WebResourceResponse.put_StatusCode", status);
  status_ = status;
  return S_OK;
}

HRESULT Response::put_ReasonPhrase(LPCWSTR reason) {
  record_call("ICoreWebView2WebResourceResponse.put_ReasonPhrase", reason);
  reason_ = reason != nullptr ? reason : L"";
  return S_OK;
}

HRESULT ResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  record_call("ICoreWebView2WebResourceRequestedEventArgs.put_Response", response);
  response_ = response;
  return S_OK;
}

std::optional<std::string> receive(std::wstring_view uri, ICoreWebView2WebResourceResponse* response) {
  if (response == nullptr) {
    record({{"page", json_text("no response")}, {"uri", json_text(to_utf8(uri))}});
    return std::nullopt;
  }
  int status = 0;
  LPWSTR reason = nullptr;
  response->get_StatusCode(&status);
  response->get_ReasonPhrase(&reason);
  const std::string reason_text = reason != nullptr ? to_utf8(reason) : std::string();
  CoTaskMemFree(reason);
  const std::string headers = header_record(response);
  ComPtr<IStream> content;
  response->get_Content(&content);
  std::string bytes = read_all(content.Get());
  record({{"page", json_text("received")},
          {"uri", json_text(to_utf8(uri))},
          {"status", std::to_string(status)},
          {"reason", json_text(reason_text)},
          {"headers", headers},
          {"length", std::to_string(bytes.size())},
          {"bytes", json_text(keep_bytes(bytes))}});
  return bytes;
}

void receive_compared(std::wstring_view uri, ICoreWebView2WebResourceResponse* response, const std::wstring& file) {
  if (response == nullptr) {
    record({{"page", json_text("no response")}, {"uri", json_text(to_utf8(uri))}});
    return;
  }
  int status = 0;
  response->get_StatusCode(&status);
  const std::string headers = header_record(response);
  ComPtr<IStream> content;
  response->get_Content(&content);
  const HANDLE compared =
      file.empty() ? INVALID_HANDLE_VALUE
                   : CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  bool same = compared != INVALID_HANDLE_VALUE;
  std::size_t length = 0;
  static char received[1 << 16];
  static char expected[1 << 16];
  ULONG got = 0;
  while (content && SUCCEEDED(content->Read(received, sizeof received, &got)) && got > 0) {
    length += got;
    DWORD read = 0;
    if (same)
      same = ReadFile(compared, expected, got, &read, nullptr) && read == got &&
             std::equal(received, received + got, expected);
  }
  DWORD left = 0;
  if (same) same = ReadFile(compared, expected, 1, &left, nullptr) && left == 0;
  if (compared != INVALID_HANDLE_VALUE) CloseHandle(compared);
  record({{"page", json_text("transfer received")},
          {"uri", json_text(to_utf8(uri))},
          {"status", std::to_string(status)},
          {"headers", headers},
          {"length", std::to_string(length)},
          {"same_as_file", same ? "true" : "false"}});
}

}  // namespace stand_in
