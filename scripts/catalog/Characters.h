#pragma once
// The characters a player can be shown as. Pure lookups, no state; one
// playable character, and every other id is read as that one.
#include <string>
#include <vector>

class Characters {
public:
    static const std::vector<std::string> MAIN;
    static constexpr const char* FALLBACK = "student_new";
    // Where the people models live (the scene builder's people folder).
    static constexpr const char* PEOPLE_DIR = "assets/models/people/";

    static bool is_main(const std::string& cid);
    static std::string normalize(const std::string& cid);
    static std::string model_path(const std::string& cid);
    static double height(const std::string& cid);
    static std::string card_path(const std::string& cid);
    static std::string display_name(const std::string& cid);
};
