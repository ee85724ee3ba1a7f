// Reading and writing image files and a volume's contents (its backing folder).
#pragma once

#include "ImageFormat.h"

#include <string>

namespace ostra {

// Opens and checks an image; returns the image status code and, on success,
// its header and packed contents.
uint32_t ReadImage(const std::wstring& Path, const std::wstring& Password, TImageHeader& Header,
                   std::string& Contents);

// Reads only the header of an image; false when it is no usable image.
bool ReadImageHeader(const std::wstring& Path, TImageHeader& Header);

// Writes header and packed contents, then sizes the file for the whole volume
// without writing the rest (sparse where the file system allows). An empty
// Password keeps whatever password seal Header already carries.
// Replace: an existing file is replaced whole (through a temporary file);
// otherwise an existing file fails with ERROR_FILE_EXISTS. Throws TEngineFailure.
void WriteImage(const std::wstring& Path, TImageHeader Header, const std::string& Contents,
                const std::wstring& Password, bool Replace);

// A folder tree packed into one byte string and back. Unpacking refuses
// names that would leave the folder.
std::string PackFolder(const std::wstring& Folder);
bool UnpackFolder(const std::string& Packed, const std::wstring& Folder);

} // namespace ostra
