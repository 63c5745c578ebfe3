#pragma once
// Where a short notice ("toast") goes when no game state routes it: the
// overlay answers it, so a service below the overlay can still show a line
// without including it. The newest live one is Notices::get().
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Service.h"

class Notices : public eng::Service<Notices> {
public:
    virtual ~Notices() = default;
    virtual void notify(std::string text, eng::Color color) = 0;

protected:
    Notices() = default;
};
