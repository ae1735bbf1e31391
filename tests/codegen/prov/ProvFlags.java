// Compiles each level's generated Ogetap0.java, calls its prov on that level's points and writes the flags it leaves.
import java.io.BufferedReader;
import java.io.PrintWriter;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

/**
 * Arguments: the stand-in game API's source folder, then level folders. Each
 * level folder holds src/Ogetap0.java and points.txt ("x y" a line); the flags
 * go to flags.txt, one line a point: left right up down dvbond as 1 or 0.
 */
public class ProvFlags {
    public static void main(String[] args) throws Exception {
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        String stubs = args[0];
        for (int a = 1; a < args.length; a++) {
            Path level = Paths.get(args[a]);
            Path classes = level.resolve("classes");
            Files.createDirectories(classes);
            int status = javac.run(null, null, null, "-encoding", "US-ASCII", "-sourcepath", stubs, "-d",
                                   classes.toString(), level.resolve("src").resolve("Ogetap0.java").toString());
            if (status != 0) {
                System.err.println("javac failed on " + level);
                System.exit(3);
            }
            try (URLClassLoader loader = new URLClassLoader(new URL[] {classes.toUri().toURL()});
                 BufferedReader points = Files.newBufferedReader(level.resolve("points.txt"));
                 PrintWriter out = new PrintWriter(Files.newBufferedWriter(level.resolve("flags.txt")))) {
                Class<?> type = loader.loadClass("Ogetap0");
                Object obstacles = type.getDeclaredConstructor().newInstance();
                Method init = type.getDeclaredMethod("init");
                init.setAccessible(true);
                init.invoke(obstacles);
                Method prov = type.getDeclaredMethod("prov", int.class, int.class, int.class, int.class);
                prov.setAccessible(true);
                Field[] flags = new Field[5];
                String[] names = {"left", "right", "up", "down", "dvbond"};
                for (int f = 0; f < 5; f++) {
                    flags[f] = type.getDeclaredField(names[f]);
                    flags[f].setAccessible(true);
                }
                for (String line; (line = points.readLine()) != null;) {
                    String[] xy = line.trim().split(" ");
                    prov.invoke(obstacles, Integer.parseInt(xy[0]), Integer.parseInt(xy[1]), 0, 0);
                    StringBuilder s = new StringBuilder();
                    for (int f = 0; f < 5; f++)
                        s.append(f == 0 ? "" : " ").append(flags[f].getBoolean(obstacles) ? 1 : 0);
                    out.println(s);
                }
            }
        }
    }
}
