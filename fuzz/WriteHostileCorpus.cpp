// Writes the generated regression inputs of the JSON gate into a folder of the fuzz corpus.
#include "HostileJson.h"

#include <fstream>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    for (const auto& input : HostileJson::generatedInputs())
    {
        std::ofstream file (std::string (argv[1]) + "/" + input.name, std::ios::binary);
        file.write (input.bytes.data(), (std::streamsize) input.bytes.size());
        if (! file)
            return 1;
    }
    return 0;
}
