"""The scene build order. content/scenes/build_list.json is the one place it
is kept: the game reads it to number its scenes, the tests read it to check
those numbers, and the generator reads it here to find where each scene it
writes goes (and which number the menu has). Edit that file by hand; the
generator never writes it.
"""
import json
import os

from .common import ROOT

PATH = os.path.join(ROOT, "scenes", "build_list.json")


class BuildList:
    def __init__(self, path=PATH):
        with open(path) as f:
            doc = json.load(f)
        self.scenes = [(s["name"], s["file"]) for s in doc["scenes"]]
        names = [n for n, _ in self.scenes]
        dup = sorted({n for n in names if names.count(n) > 1})
        if dup:
            raise SystemExit("%s: scene listed twice: %s" % (path, ", ".join(dup)))
        self.path = path

    def index(self, name):
        """The build index of the scene `name`, as the game loads it by number."""
        for i, (n, _) in enumerate(self.scenes):
            if n == name:
                return i
        raise SystemExit("%s: no scene named %r" % (self.path, name))

    def file(self, name):
        return self.scenes[self.index(name)][1]

    def names(self):
        return [n for n, _ in self.scenes]


_list = []


def build_list():
    """The build list, read once per run."""
    if not _list:
        _list.append(BuildList())
    return _list[0]
