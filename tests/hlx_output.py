"""Parts of a document the converter wrote, for the tests that read it."""

END = "\\par}\n\\end{document}\n"


def body(out):
    """What the page content became: the output between the opening of the
    first page body and the end of the document."""
    start = out.find("\\justify\n{")
    start = out.find("\\justify\n", start + 9) + 9 if start >= 0 else 0
    end = out.find(END)
    return out[start:end if end >= 0 else len(out)]


def tail(out):
    """The output after the end of the document: the last spider table listing."""
    end = out.find(END)
    return out[end + len(END):] if end >= 0 else out
