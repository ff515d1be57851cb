"""The data that the benchmark works on. The same size always gives the same files."""

import math
import random

POINTS_PER_FIGURE = 50
SHOTS_PER_SETUP = 200
ORIGIN = (5712000.0, 512000.0)
FEATURES = ("KERB", "WALL", "FENCE", "DITCH")
POINTS_PER_DEFINITION = 5
# Object kinds 1 to 7, and value types: text (with choices), length, number, integer, yes/no.
DEFINITION_KINDS = (4, 3, 2, 1, 5, 6, 7)
DEFINITION_TYPES = (18, 8, 9, 13, 4)


def field_code(figure, shot):
    """Every fifth figure has a three-point arc in each ten of its shots."""
    name = f"{FEATURES[figure % len(FEATURES)]}{figure + 1}"
    if shot == 0:
        return f"{name} B"
    if shot == POINTS_PER_FIGURE - 1:
        return f"{name} E"
    if figure % 5 == 0 and shot % 10 in (3, 5):
        return f"{name} {'CB' if shot % 10 == 3 else 'CE'}"
    return name


def write_points(path, count):
    """A PNEZD file of winding figures, laid out on a square grid."""
    rng = random.Random(1)
    figures = count // POINTS_PER_FIGURE
    columns = math.isqrt(figures) + 1
    with open(path, "w") as file:
        for figure in range(figures):
            north = ORIGIN[0] + 120 * (figure // columns)
            east = ORIGIN[1] + 120 * (figure % columns)
            elevation = rng.uniform(20, 120)
            heading = rng.uniform(0, math.tau)
            for shot in range(POINTS_PER_FIGURE):
                number = figure * POINTS_PER_FIGURE + shot + 1
                file.write(f"{number},{north:.3f},{east:.3f},{elevation:.3f},{field_code(figure, shot)}\n")
                heading += rng.choice((-1, 1)) * rng.uniform(0.05, 0.3)
                north += 2 * math.cos(heading)
                east += 2 * math.sin(heading)
                elevation += rng.uniform(-0.05, 0.05)


def write_shots(path, count, per_setup=SHOTS_PER_SETUP):
    """A script that enters a chain of setups. Each stands on the last shot of the one before, and sights back to it."""
    rng = random.Random(2)
    with open(path, "w") as file:
        file.write("network create Main\n")
        file.write(f"control add --network Main 1 {ORIGIN[0] - 100} {ORIGIN[1]} 50\n")
        file.write(f"control add --network Main 2 {ORIGIN[0]} {ORIGIN[1]} 50\n")
        backsight, station = 1, 2
        for _ in range(count // per_setup):
            file.write(f"setup add --network Main {station} --backsight {backsight} --height 1.55\n")
            last = station + per_setup
            for point in range(station + 1, last + 1):
                angle = rng.randrange(170, 190) if point == last else rng.randrange(360)
                file.write(
                    f"shot add --network Main {point} --angle {angle}.{rng.randrange(60):02}30"
                    f" --slope {rng.uniform(20, 150):.3f} --zenith {rng.randrange(88, 92)}.{rng.randrange(60):02}"
                    " --target 1.8 --description GND\n"
                )
            backsight, station = station, last
        file.write("network update Main\n")


def write_definitions(path, count):
    """A package of the user's own property definitions of every kind, as `property export` writes one."""
    with open(path, "w") as file:
        file.write('<?xml version="1.0" encoding="utf-8"?>\n')
        file.write(
            '<Survey_Data_Package computer_name="bench" external_id="{6F1C2A4E-0B7D-4C55-9E21-3A8D5B0C7E11}"'
            ' obj_major="1" obj_minor="0" original_name="definitions" original_path="definitions.xml" user_id="bench">\n'
        )
        file.write(
            '  <Project external_id="{2B9E4D17-5C3A-4F08-B6E2-71D0A9C4F355}" local_path="site" name="site"'
            ' obj_major="1" obj_minor="0"/>\n'
        )
        file.write('  <Extended_Property_Definitions obj_major="1" obj_minor="0">\n')
        for number in range(1, count + 1):
            kind = DEFINITION_KINDS[number % len(DEFINITION_KINDS)]
            value_type = DEFINITION_TYPES[number % len(DEFINITION_TYPES)]
            file.write(
                f'    <Extended_Property_Definition Descripiton="Surveyed item {number}" Display_Name="Item {number}"'
                f' Displayed="{"false" if number % 10 == 0 else "true"}" Feature="{kind}"'
                f' Required="{"true" if number % 3 == 0 else "false"}" Source="4" Value_Type="{value_type}"'
                f' Xml_Name="Item{number}"'
            )
            if value_type != 18:
                file.write("/>\n")
                continue
            file.write(">\n      <Choices>\n")
            for choice in ("Good", "Fair", "Poor"):
                file.write(f'        <Choice Text="{choice}"/>\n')
            file.write("      </Choices>\n    </Extended_Property_Definition>\n")
        file.write("  </Extended_Property_Definitions>\n</Survey_Data_Package>\n")


def write_repeated_shots(path, count):
    """A script that enters one setup with `count` shots to one point, each a little off the one before."""
    rng = random.Random(3)
    with open(path, "w") as file:
        file.write("network create Main\n")
        file.write(f"control add --network Main 1 {ORIGIN[0] - 100} {ORIGIN[1]} 50\n")
        file.write(f"control add --network Main 2 {ORIGIN[0]} {ORIGIN[1]} 50\n")
        file.write("setup add --network Main 2 --backsight 1 --height 1.55\n")
        for _ in range(count):
            file.write(
                f"shot add --network Main 3 --angle 90.00{rng.randrange(10, 20)} --slope {80 + rng.uniform(-0.01, 0.01):.3f}"
                f" --zenith 90.00{rng.randrange(10, 20)} --target 1.8 --description GND\n"
            )
