// Every living object of a back end's class, in the order they were made: how a back end
// finds its form or control behind a window system's handle or element.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

template <class Object> class Live {
public:
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    // The first living object for which `matches` holds, if any.
    template <class Matches> static Object* find(Matches&& matches) {
        for (Live* live : all()) {
            // Listed as the base: an object is listed before its own constructor runs.
            auto* object = static_cast<Object*>(live);
            if (matches(*object)) {
                return object;
            }
        }
        return nullptr;
    }

protected:
    Live() { all().push_back(this); }
    ~Live() { std::erase(all(), this); }

private:
    static std::vector<Live*>& all() {
        static std::vector<Live*> objects;
        return objects;
    }
};

} // namespace platform
