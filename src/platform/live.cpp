/*
 * Appends objects to Live's lists and erases them again, keeping the others in order.
 */
#include "platform/live.h"

#include <algorithm>

namespace platform {

void listObject(std::vector<void*>& objects, void* object) {
    objects.push_back(object);
}

void unlistObject(std::vector<void*>& objects, void* object) noexcept {
    std::erase(objects, object);
}

} // namespace platform
