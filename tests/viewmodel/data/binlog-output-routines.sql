/*!50530 SET @@SESSION.PSEUDO_SLAVE_MODE=1*/;
/*!40019 SET @@session.max_delayed_threads=0*/;
/*!50003 SET @OLD_COMPLETION_TYPE=@@COMPLETION_TYPE,COMPLETION_TYPE=0*/;
DELIMITER /*!*/;
# at 4
#261217 17:30:28 server id 1  end_log_pos 256 CRC32 0xabdef9e2 	Start: binlog v 4, server v 10.11.19-MariaDB-0+deb12u1-log created 261217 17:30:28
BINLOG '
NBwkaw8BAAAA/AAAAAABAAAAAAQAMTAuMTEuMTktTWFyaWFEQi0wK2RlYjEydTEtbG9nAAAAAAAA
AAAAAAAAAAAAAAAAAAAAAAAAEzgNAAgAEgAEBAQEEgAA5AAEGggAAAAICAgCAAAACgoKAAAAAAAA
CgoKAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
AAAAAAAAAAAEEwQADQgICAoKCgHi+d6r
'/*!*/;
# at 256
#261217 17:30:28 server id 1  end_log_pos 299 CRC32 0x91f2833b 	Gtid list [0-1-31]
# at 299
#261217 17:30:28 server id 1  end_log_pos 339 CRC32 0x64fa1e57 	Binlog checkpoint binlog.000002
# at 339
#261217 17:30:28 server id 1  end_log_pos 379 CRC32 0x11a1617f 	Binlog checkpoint binlog.000003
# at 379
#261217 17:31:37 server id 1  end_log_pos 421 CRC32 0x30521702 	GTID 0-1-32 ddl
/*M!100101 SET @@session.skip_parallel_replication=0*//*!*/;
/*M!100001 SET @@session.gtid_domain_id=0*//*!*/;
/*M!100001 SET @@session.server_id=1*//*!*/;
/*M!100001 SET @@session.gtid_seq_no=32*//*!*/;
# at 421
#261217 17:31:37 server id 1  end_log_pos 573 CRC32 0x04be0446 	Query	thread_id=19	exec_time=0	error_code=0	xid=84
use `binlogsrc`/*!*/;
SET TIMESTAMP=1797528697/*!*/;
SET @@session.pseudo_thread_id=19/*!*/;
SET @@session.foreign_key_checks=1, @@session.sql_auto_is_null=0, @@session.unique_checks=1, @@session.autocommit=1, @@session.check_constraint_checks=1, @@session.sql_if_exists=0, @@session.explicit_defaults_for_timestamp=1, @@session.system_versioning_insert_history=0/*!*/;
SET @@session.sql_mode=1411383296/*!*/;
SET @@session.auto_increment_increment=1, @@session.auto_increment_offset=1/*!*/;
/*!\C utf8mb3 *//*!*/;
SET @@session.character_set_client=utf8mb3,@@session.collation_connection=33,@@session.collation_server=45/*!*/;
SET @@session.lc_time_names=0/*!*/;
SET @@session.collation_database=DEFAULT/*!*/;
CREATE TABLE u (id INT AUTO_INCREMENT PRIMARY KEY, note TEXT, r DOUBLE)
/*!*/;
# at 573
#261217 17:31:38 server id 1  end_log_pos 615 CRC32 0xe9a2a439 	GTID 0-1-33 trans
/*M!100001 SET @@session.gtid_seq_no=33*//*!*/;
START TRANSACTION
/*!*/;
# at 615
#261217 17:31:38 server id 1  end_log_pos 647 CRC32 0x0758e493 	Intvar
SET INSERT_ID=1/*!*/;
# at 647
#261217 17:31:38 server id 1  end_log_pos 708 CRC32 0xd4718a9c 	User_var
SET @`note`:=_utf8mb3 X'757365723B766172202F2A212A2F3B202D2D2078' COLLATE `utf8mb3_general_ci`/*!*/;
# at 708
#261217 17:31:38 server id 1  end_log_pos 815 CRC32 0x1c3184f9 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
INSERT INTO u (note) VALUES (@note)
/*!*/;
# at 815
#261217 17:31:38 server id 1  end_log_pos 846 CRC32 0xe39cbf37 	Xid = 86
COMMIT/*!*/;
# at 846
#261217 17:31:38 server id 1  end_log_pos 888 CRC32 0x719d0fc6 	GTID 0-1-34 trans
/*M!100001 SET @@session.gtid_seq_no=34*//*!*/;
START TRANSACTION
/*!*/;
# at 888
#261217 17:31:38 server id 1  end_log_pos 920 CRC32 0x04325ed4 	Intvar
SET INSERT_ID=2/*!*/;
# at 920
#261217 17:31:38 server id 1  end_log_pos 959 CRC32 0xa614fd2e 	Rand
SET @@RAND_SEED1=482926759, @@RAND_SEED2=417564311/*!*/;
# at 959
#261217 17:31:38 server id 1  end_log_pos 1078 CRC32 0xefff905c 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
INSERT INTO u (note, r) VALUES ('rand', RAND())
/*!*/;
# at 1078
#261217 17:31:38 server id 1  end_log_pos 1109 CRC32 0x7bcfbe70 	Xid = 87
COMMIT/*!*/;
# at 1109
#261217 17:31:38 server id 1  end_log_pos 1151 CRC32 0xc4b2527a 	GTID 0-1-35 ddl
/*M!100001 SET @@session.gtid_seq_no=35*//*!*/;
# at 1151
#261217 17:31:38 server id 1  end_log_pos 1355 CRC32 0xe1988b59 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698.028534/*!*/;
SET @@session.time_zone='SYSTEM'/*!*/;
CREATE DEFINER=`root`@`localhost` EVENT ev ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM u WHERE id < 0
/*!*/;
# at 1355
#261217 17:31:38 server id 1  end_log_pos 1397 CRC32 0xb3c409fc 	GTID 0-1-36 ddl
/*M!100001 SET @@session.gtid_seq_no=36*//*!*/;
# at 1397
#261217 17:31:38 server id 1  end_log_pos 1660 CRC32 0x3839f6d9 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
CREATE DEFINER=`root`@`localhost` PROCEDURE `q`()
BEGIN DECLARE x INT DEFAULT 0; WHILE x < 2 DO INSERT INTO u (note) VALUES (CONCAT('loop;', x)); SET x = x + 1; END WHILE; END
/*!*/;
# at 1660
#261217 17:31:38 server id 1  end_log_pos 1702 CRC32 0xda400dc0 	GTID 0-1-37 trans
/*M!100001 SET @@session.gtid_seq_no=37*//*!*/;
START TRANSACTION
/*!*/;
# at 1702
#261217 17:31:38 server id 1  end_log_pos 1734 CRC32 0x2fd1cc60 	Intvar
SET INSERT_ID=3/*!*/;
# at 1734
#261217 17:31:38 server id 1  end_log_pos 1871 CRC32 0xf0b76184 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
INSERT INTO u (note) VALUES (CONCAT('loop;',  NAME_CONST('x',0)))
/*!*/;
# at 1871
#261217 17:31:38 server id 1  end_log_pos 1902 CRC32 0xb32bb12f 	Xid = 93
COMMIT/*!*/;
# at 1902
#261217 17:31:38 server id 1  end_log_pos 1944 CRC32 0x57da78ed 	GTID 0-1-38 trans
/*M!100001 SET @@session.gtid_seq_no=38*//*!*/;
START TRANSACTION
/*!*/;
# at 1944
#261217 17:31:38 server id 1  end_log_pos 1976 CRC32 0x5334e6d6 	Intvar
SET INSERT_ID=4/*!*/;
# at 1976
#261217 17:31:38 server id 1  end_log_pos 2113 CRC32 0xe7901432 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
INSERT INTO u (note) VALUES (CONCAT('loop;',  NAME_CONST('x',1)))
/*!*/;
# at 2113
#261217 17:31:38 server id 1  end_log_pos 2144 CRC32 0x41087736 	Xid = 96
COMMIT/*!*/;
# at 2144
#261217 17:31:38 server id 1  end_log_pos 2186 CRC32 0xab5cf24f 	GTID 0-1-39 trans
/*M!100001 SET @@session.gtid_seq_no=39*//*!*/;
START TRANSACTION
/*!*/;
# at 2186
# at 2245
#261217 17:31:38 server id 1  end_log_pos 2245 CRC32 0x40d5f345 	Annotate_rows:
#Q> INSERT INTO u (note) VALUES (UUID())
#261217 17:31:38 server id 1  end_log_pos 2298 CRC32 0x855b2c9f 	Table_map: `binlogsrc`.`u` mapped to number 33
# at 2298
#261217 17:31:38 server id 1  end_log_pos 2374 CRC32 0x0fd96553 	Write_rows: table id 33 flags: STMT_END_F

BINLOG '
ehwkaxMBAAAANQAAAPoIAAAAACEAAAAAAAEACWJpbmxvZ3NyYwABdQADA/wFAgIIBp8sW4U=
ehwkaxcBAAAATAAAAEYJAAAAACEAAAAAAAEAAwf8BQAAACQAYjZiY2MyMDktZmEzZi0xMWYxLWIz
NGQtMDJmYzAwMDAwMDAxU2XZDw==
'/*!*/;
# Number of rows: 1
# at 2374
#261217 17:31:38 server id 1  end_log_pos 2405 CRC32 0x9c77ce24 	Xid = 100
COMMIT/*!*/;
# at 2405
#261217 17:31:38 server id 1  end_log_pos 2447 CRC32 0xaa55cd68 	GTID 0-1-40 ddl
/*M!100001 SET @@session.gtid_seq_no=40*//*!*/;
# at 2447
#261217 17:31:38 server id 1  end_log_pos 2532 CRC32 0x1750bdec 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
DROP EVENT ev
/*!*/;
# at 2532
#261217 17:31:38 server id 1  end_log_pos 2574 CRC32 0x2d0845a5 	GTID 0-1-41 ddl
/*M!100001 SET @@session.gtid_seq_no=41*//*!*/;
# at 2574
#261217 17:31:38 server id 1  end_log_pos 2662 CRC32 0xd4e4ca38 	Query	thread_id=19	exec_time=0	error_code=0	xid=0
SET TIMESTAMP=1797528698/*!*/;
DROP PROCEDURE q
/*!*/;
# at 2662
#261217 17:31:38 server id 1  end_log_pos 2704 CRC32 0x3cb32ac0 	GTID 0-1-42 ddl
/*M!100001 SET @@session.gtid_seq_no=42*//*!*/;
# at 2704
#261217 17:31:38 server id 1  end_log_pos 2825 CRC32 0xbf5541e9 	Query	thread_id=19	exec_time=0	error_code=0	xid=103
SET TIMESTAMP=1797528698/*!*/;
DROP TABLE `u` /* generated by server */
/*!*/;
# at 2825
#261217 17:31:38 server id 1  end_log_pos 2869 CRC32 0x3b655731 	Rotate to binlog.000004  pos: 4
DELIMITER ;
# End of log file
ROLLBACK /* added by mysqlbinlog */;
/*!50003 SET COMPLETION_TYPE=@OLD_COMPLETION_TYPE*/;
/*!50530 SET @@SESSION.PSEUDO_SLAVE_MODE=0*/;
