// Every living object of a back end's class, in the order they were made: how a back end
// finds its form or control behind a window system's handle or element. An object lists
// itself with a member, `platform::Live<Class> live_{this};`, listed from then until the
// member goes.
#pragma once

#include <vector>

namespace platform {

// The list of one class's objects; out of line, so that each class's list is no code of its
// own.
void listObject(std::vector<void*>& objects, void* object);
void unlistObject(std::vector<void*>& objects, void* object) noexcept;

template <class Object> class Live {
public:
    explicit Live(Object* object) : object_(object) { listObject(all(), object); }
    ~Live() { unlistObject(all(), object_); }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    // The first living object for which `matches` holds, if any.
    template <class Matches> static Object* find(Matches&& matches) {
        for (void* listed : all()) {
            auto* object = static_cast<Object*>(listed);
            if (matches(*object)) {
                return object;
            }
        }
        return nullptr;
    }

private:
    static std::vector<void*>& all() {
        static std::vector<void*> objects;
        return objects;
    }

    Object* object_;
};

} // namespace platform
