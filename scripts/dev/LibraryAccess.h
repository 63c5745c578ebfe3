#pragma once
// What the developers' library check may reach on the library's reading
// floor: the layout it learnt (walk grid and probes), the imported
// building, the books, the secret alcove and its door, the lantern monster.
#include <map>
#include <string>

namespace eng {
class Node3D;
}
class ChaseMonster;
class LibraryLayout;

class LibraryAccess {
public:
    virtual ~LibraryAccess() = default;
    // Null until the layout has run.
    virtual const LibraryLayout* dev_layout() const = 0;
    virtual eng::Node3D* dev_model() const = 0;
    virtual eng::Node3D* dev_alcove() const = 0;
    // Book id -> its node (null for a book not made).
    virtual std::map<std::string, eng::Node3D*> dev_books() const = 0;
    virtual ChaseMonster* dev_monster() const = 0;
    virtual eng::Node3D* dev_door_hinge() const = 0;
    virtual eng::Node3D* dev_door_slot() const = 0;
    // Swings the alcove's door open or shut as the story does.
    virtual void dev_set_door_open(bool open) = 0;
};
