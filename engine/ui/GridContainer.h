#pragma once
// Children in rows of `columns` cells. A column is as wide as its widest
// child and a row as tall as its tallest; columns and rows holding an
// EXPAND child share the space left over. Gaps: theme constants
// h_separation and v_separation.
#include "engine/ui/Container.h"

namespace eng {

class GridContainer : public Container {
public:
    explicit GridContainer(int columns = 1, std::string name = "GridContainer");

    int columns() const { return _columns; }
    void set_columns(int c);

    glm::vec2 get_minimum_size() const override;
    void _sort_children() override;
    const char* theme_class() const override { return "GridContainer"; }

private:
    int _columns;
};

}  // namespace eng
