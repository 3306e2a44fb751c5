#pragma once
// The temporary files of one image: a placeholder whose unique name the
// others share, the download file (the placeholder's name with the
// extension of the URL's file name) and the EPS file (the name with
// ".eps"). The placeholder and the EPS file stay after the run: the
// document names the EPS file, and the placeholder keeps the name from
// being handed out again.
//
// Every file is created here, exclusively, without following symbolic
// links and readable by the owner only; later writers only ever reopen a
// file that already exists as ours, and the EPS file is written through
// the descriptor it was created with.

#include <string>
#include <string_view>

// The extension of the URL's file name, with its dot: ".gif" for
// "http://h/pic.gif?x=1.5"; empty when the file name has none. Only
// letters and digits count, up to eight of them, so that the name can
// never leave the temporary directory or be read as anything but a name.
std::string download_extension(std::string_view url);

class ImageFiles {
public:
    ImageFiles() = default;
    ImageFiles(const ImageFiles&) = delete;
    ImageFiles& operator=(const ImageFiles&) = delete;
    ~ImageFiles();

    // Creates the three files in tempDir (which should end in "/"); false
    // when the directory does not take them.
    bool reserve(const std::string& tempDir, std::string_view url);

    const std::string& placeholder() const { return mPlaceholder; }
    const std::string& download() const { return mDownload; }
    const std::string& eps() const { return mEps; }

    // The EPS file, open for writing since it was created.
    int epsDescriptor() const { return mEpsFd; }
    void removeDownload();
    void removeEps();

private:
    bool createCompanions(std::string_view extension);
    void closeEps();

    std::string mPlaceholder;
    std::string mDownload;
    std::string mEps;
    int mEpsFd = -1;
};
