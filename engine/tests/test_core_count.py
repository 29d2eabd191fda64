"""The document and the code snapshots do not depend on how many cores the engine runs on: a history
whose files change in many commits (so that their versions are read in several runs) measured on one
core and on all of them gives the same bytes."""

import filecmp
import os
import random
import unittest

from engine_harness import EngineCase


class CoreCount(EngineCase):
    def test_one_core_and_all_cores_write_the_same_bytes(self):
        rng = random.Random(3)
        repo = self.repo()
        files = {"src/hot.py": [f"def f{i}(x):\n    return x + {i}\n" for i in range(60)],
                 "src/hot.rs": [f"fn f{i}(x: i32) -> i32 {{ if x > {i} {{ 1 }} else {{ 0 }} }}\n" for i in range(60)],
                 "lib/warm.js": [f"function f{i}(a) {{ return a && {i}; }}\n" for i in range(20)]}
        for n in range(90):
            for path in rng.sample(sorted(files), rng.randint(1, 3)):
                blocks = files[path]
                at = rng.randrange(len(blocks))
                if rng.random() < 0.5:
                    blocks.insert(at, blocks[at].replace("f", f"g{n}_", 1))
                elif len(blocks) > 5:
                    del blocks[at]
            repo.commit({p: "".join(b) for p, b in files.items()}, f"change {n}", f"2024-02-{1 + n // 4:02d}T10:00:00Z")
        outputs = []
        for pin in (["taskset", "-c", "0"], []):
            proc, work = self.run_engine(repo.path, pin=pin)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            outputs.append(work)
        one, many = outputs
        self.assertTrue(filecmp.cmp(os.path.join(one, "measurement.json"), os.path.join(many, "measurement.json"),
                                    shallow=False))
        names = sorted(os.listdir(os.path.join(one, "code")))
        self.assertEqual(names, sorted(os.listdir(os.path.join(many, "code"))))
        _, mismatch, errors = filecmp.cmpfiles(os.path.join(one, "code"), os.path.join(many, "code"), names,
                                               shallow=False)
        self.assertEqual((mismatch, errors), ([], []))


if __name__ == "__main__":
    unittest.main()
