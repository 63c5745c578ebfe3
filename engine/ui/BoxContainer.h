#pragma once
// A row (HBoxContainer) or column (VBoxContainer) of children, each at
// least its minimum size, `separation` pixels apart (theme constant).
// Children marked EXPAND share the space left over by their stretch
// ratios; without any, `alignment` places the whole run.
#include "engine/ui/Container.h"

namespace eng {

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = "BoxContainer");

    bool vertical() const { return _vertical; }
    BoxAlignment alignment() const { return _alignment; }
    void set_alignment(BoxAlignment a);

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    const char* theme_class() const override { return _vertical ? "VBoxContainer" : "HBoxContainer"; }
    const char* theme_base_class() const override { return "BoxContainer"; }

private:
    bool _vertical;
    BoxAlignment _alignment = BoxAlignment::Begin;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(false, std::move(name)) {}
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(true, std::move(name)) {}
};

}  // namespace eng
