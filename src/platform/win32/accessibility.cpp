#include "platform/win32/accessibility.h"

#include "platform/win32/private.h"
#include "platform/win32/text.h"

#include <oleacc.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The accessibility identifiers, defined here: the import libraries that also define them
// clash with each other when both are linked.
constexpr CLSID accPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID accPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID accNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using CoUninitializeFunction = void(WINAPI*)();

struct Service {
    bool tried = false; // started, or failed to start: not tried again
    HMODULE ole32 = nullptr;
    bool comStarted = false;
    IAccPropServices* annotations = nullptr;
    std::vector<std::pair<HWND, std::wstring>> names; // every named control, given or not
};
Service service;

template <class Function> Function ole32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(service.ole32, name)));
}

void give(HWND control, const std::wstring& name) {
    service.annotations->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        accNameProperty, name.c_str());
}

// COM and the annotation service, then every name given so far. ole32 is loaded here, not
// imported: importing it would load it (and what it brings) at every start.
void start() {
    service.tried = true;
    service.ole32 = LoadLibraryW(L"ole32.dll");
    if (!service.ole32) {
        return;
    }
    const auto coInitializeEx = ole32Function<CoInitializeExFunction>("CoInitializeEx");
    const auto coCreateInstance = ole32Function<CoCreateInstanceFunction>("CoCreateInstance");
    if (!coInitializeEx || !coCreateInstance) {
        return;
    }
    service.comStarted = SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!service.comStarted ||
        FAILED(coCreateInstance(accPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                accPropServicesInterface,
                                reinterpret_cast<void**>(&service.annotations)))) {
        service.annotations = nullptr;
        return;
    }
    for (const auto& [control, name] : service.names) {
        give(control, name);
    }
}

} // namespace

namespace platform::win32 {

void setAccessibleName(HWND control, const std::string& utf8) {
    const std::wstring name = widen(utf8);
    const auto known = std::find_if(service.names.begin(), service.names.end(),
                                    [&](const auto& entry) { return entry.first == control; });
    if (known != service.names.end()) {
        known->second = name;
    } else {
        service.names.emplace_back(control, name);
    }
    if (service.annotations) {
        give(control, name);
    }
}

void clearAccessibleName(HWND control) {
    const auto known = std::find_if(service.names.begin(), service.names.end(),
                                    [&](const auto& entry) { return entry.first == control; });
    if (known == service.names.end()) {
        return;
    }
    service.names.erase(known);
    if (service.annotations) {
        MSAAPROPID name = accNameProperty;
        service.annotations->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            &name, 1);
    }
}

void accessibleObjectRequested() {
    if (!service.tried) {
        start();
    }
}

void stopAccessibility() {
    if (service.annotations) {
        service.annotations->Release();
    }
    if (service.comStarted) {
        if (const auto coUninitialize = ole32Function<CoUninitializeFunction>("CoUninitialize")) {
            coUninitialize();
        }
    }
    if (service.ole32) {
        FreeLibrary(service.ole32);
    }
    // The named controls keep their names, for a service started again.
    service.tried = false;
    service.ole32 = nullptr;
    service.comStarted = false;
    service.annotations = nullptr;
}

} // namespace platform::win32
