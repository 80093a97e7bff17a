// The web addresses the program opens and shows: the game's page and the maker's site.
#pragma once

namespace qm {

// The game's page on the portal (menu "Rooms", "Arvo").
constexpr const char* kGamePageAddress = "https://www.example.com/games/arvo";
// The maker's website and support-contact page, as the About box shows and opens them.
constexpr const char* kWebsiteText = "www.example.com";
constexpr const char* kWebsiteAddress = "https://www.example.com/";
constexpr const char* kContactText = "www.example.com/contact";
constexpr const char* kContactAddress = "https://www.example.com/contact";

}  // namespace qm
