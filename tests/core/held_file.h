// A file held open the way another program holds it to keep others out:
// without sharing on Windows; elsewhere under an exclusive flock, which the
// engine's file calls refuse as Windows refuses such a file.
#pragma once

#include <cstdint>
#include <string>

class HeldFile {
public:
    explicit HeldFile(const std::string& path);
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holding() const { return handle_ != Unheld; }
    void Release();

private:
    static constexpr intptr_t Unheld = -1;
    intptr_t handle_ = Unheld;
};
