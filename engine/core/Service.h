#pragma once
// The one reachable instance of a global service, T::get().
//
// A service class derives from Service<T>; every instance it makes is
// installed as it is constructed and uninstalled as it is destroyed, and
// get() answers the newest live one (or null). So a test installs its own
// service by making one, and removing it brings the one before back.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class Service {
public:
    static T* get() { return _live.empty() ? nullptr : static_cast<T*>(_live.back()); }

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

protected:
    // Kept as the base until get(): while T is still being built (or torn
    // down) the pointer is not yet (or no longer) a T.
    Service() { _live.push_back(this); }
    ~Service() { _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end()); }

private:
    inline static std::vector<Service*> _live;
};

}  // namespace eng
